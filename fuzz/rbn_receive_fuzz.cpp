// Fuzzes the RBN receive path: whatever the service sends, cut into reads
// anywhere, with any flood limit, nothing may crash and the text kept for the
// next read stays bounded. The first byte picks the read size, the second the
// flood limit; the rest is the received stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/views.h"
#include "rbn/receive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t readSize = data[0] == 0 ? 1 : data[0];
    const std::int32_t flood = static_cast<std::int8_t>(data[1]);
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

    korvane::ViewModel views;
    views.setCap(20);
    korvane::RbnHooks hooks;
    hooks.floodLimit = [flood] { return flood; };
    hooks.checkCall = [](std::string_view line, std::string_view call, std::string_view band, std::int32_t kHz) {
        if (line.size() > 120 || call.size() > 11 || band.empty() || korvane::rbnBandOf(kHz) == nullptr)
            std::abort();
    };
    korvane::RbnReceiver rx(views, hooks);
    for (std::size_t i = 0; i < stream.size(); i += readSize) {
        rx.RBNTelnetReceive(stream.substr(i, readSize));
        if (rx.pending().size() > korvane::RbnLineAssembler::kMaxKept)
            std::abort();
    }
    return 0;
}
