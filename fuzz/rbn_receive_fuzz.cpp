// Fuzzes the RBN receive path: whatever the service sends, cut into reads
// anywhere, with any flood limit, nothing may crash, the text kept for the
// next read stays bounded, no spot line longer than 120 bytes is shown, a
// spot's call stays within 11 bytes and no view entry is longer than the bound.
// The spot board takes the spots; a table's order of it, sorted by a column
// the first byte picks, kept up to date read by read, is its whole order.
// The first byte picks the read size, the second the flood limit; the rest is
// the received stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/lineassembler.h"
#include "fuzz/fuzz_checks.h"
#include "rbn/receive.h"
#include "replay/replay.h"
#include "window/views.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t readSize = data[0] == 0 ? 1 : data[0];
    const std::int32_t flood = static_cast<std::int8_t>(data[1]);
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

    korvane::MemoryFiles files;
    korvane::Replay replay(files);
    korvane::Client& client = replay.client;
    client.views().setCap(20);
    client.settings().rbndxflood = flood;
    client.alertConfig().rbn = true;
    client.alertConfig().watchedCalls = {"K,ALL", "E,20,CW", "D,ALL,FT8"};
    client.board().setEnabled(true);
    korvane::BoardOrder order(client.board());
    order.setSort({static_cast<korvane::BoardColumn>(data[0] % korvane::kBoardColumnCount), (data[1] & 1) != 0});
    for (std::size_t i = 0; i < stream.size(); i += readSize) {
        client.onText(korvane::LinkId::Rbn, stream.substr(i, readSize));
        if (client.rbnReceiver().pending().size() > korvane::LineAssembler::kMaxKept)
            std::abort();
        order.update();
    }
    for (std::string_view line : client.views().view(korvane::ViewId::MemoAlerts).lines())
        if (line.size() > 120 * 3)  // at most 120 bytes; Windows-1252 bytes take up to 3 in UTF-8
            std::abort();
    const korvane::RbnSpot spot = korvane::cutRbnSpot(stream);
    if (spot.line.size() > 120 || spot.call.size() > 11)
        std::abort();
    korvane::fuzz::requireViewBounds(client.views());
    korvane::fuzz::requireBoardBounds(client.board());
    korvane::fuzz::requireOrderOfWholeBoard(order, client.board());
    if (!replay.errors.messages.empty())
        std::abort();
    return 0;
}
