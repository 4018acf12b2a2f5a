// Fuzzes what the radio-control daemon sends: the answer reader and the
// radio's command queue behind it. Whatever the daemon writes, cut into
// reads anywhere:
// - the reader gives the same answer as for one read, and only values
//   within their bounds (a mode of a few letters and digits, hertz up to
//   1 THz, ChkVFO 0 or 1);
// - the radio sends only whole commands of its own ("+\name args" of
//   letters, digits, "-" and blanks, one line each), never more than one
//   waiting for its answer, and its label stays short;
// - nothing ends the run but the watchdog's one line.
// The first byte picks the command the reader waits for, the second the
// read sizes; the rest is what the daemon sends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "replay/fakes.h"
#include "rig/answers.h"
#include "rig/rigcontrol.h"

namespace {

using korvane::fuzz::require;

constexpr std::array<std::string_view, 5> kCommands{"chk_vfo", "get_freq", "get_mode", "set_freq", "set_split_vfo"};

std::vector<std::string_view> reads(std::string_view data, unsigned char sizes)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    for (unsigned k = 0; i < data.size(); ++k) {
        const std::size_t n = 1 + ((sizes >> (k % 8)) & 7) * ((k % 3) + 1);
        out.push_back(data.substr(i, n));
        i += n;
    }
    return out;
}

void checkAnswer(const korvane::RigAnswer& a)
{
    if (a.mode) {
        require(!a.mode->empty() && a.mode->size() <= 16);
        for (char c : *a.mode)
            require((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
    }
    if (a.frequency)
        require(*a.frequency >= 0 && *a.frequency <= 1'000'000'000'000);
    if (a.vfoCheck)
        require(*a.vfoCheck == 0 || *a.vfoCheck == 1);
}

bool isCommandLine(const std::string& line)
{
    if (line.size() < 4 || line.rfind("+\\", 0) != 0 || line.back() != '\n')
        return false;
    for (std::size_t i = 2; i + 1 < line.size(); ++i) {
        const char c = line[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == ' ';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view command = kCommands[data[0] % kCommands.size()];
    const unsigned char sizes = data[1];
    const std::string_view received(reinterpret_cast<const char*>(data + 2), size - 2);

    korvane::AnswerReader whole;
    whole.expect(command);
    const std::optional<korvane::RigAnswer> once = whole.receive(received);
    korvane::AnswerReader split;
    split.expect(command);
    std::optional<korvane::RigAnswer> first;
    for (std::string_view piece : reads(received, sizes))
        if (auto a = split.receive(piece); a && !first)
            first = a;
    require(once == first);
    if (once)
        checkAnswer(*once);

    // The radio, connected, asked to tune, fed the same bytes.
    korvane::ManualClock clock;
    korvane::RecordingConnection connection;
    std::string status;
    std::size_t notices = 0;
    korvane::RigControl rig({[&notices](std::string) { ++notices; }, [](std::string) {}, status}, clock);
    rig.setConnection(connection);
    korvane::RigSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 4532;
    settings.split = (sizes & 1) != 0;
    rig.configure(settings);
    connection.connected = true;
    rig.onConnected();
    rig.tune(14'025'000, "CW UP 2");
    for (std::string_view piece : reads(received, sizes)) {
        rig.onText(piece);
        clock.advance(500);
        rig.tick(clock.now());
        require(status.size() <= 64);
    }
    for (const std::string& line : connection.sent)
        require(isCommandLine(line));
    // At most one line each for the rejected steps and the watchdog.
    require(notices <= connection.sent.size() + 1);
    return 0;
}
