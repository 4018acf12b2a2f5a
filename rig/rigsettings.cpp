/*
 * Turns the rig settings of the configuration into the RigSettings that RigControl works with,
 * plus notices for what was refused. rigSetupFrom() leads: it parses the address first, since
 * nothing else counts without one, then the modes, then the daemon to start. The parsers return
 * nullopt and put the reason in why, which becomes part of a notice. A refused address keeps the
 * radio off, while a refused mode or daemon costs only that setting.
 */
#include "rig/rigsettings.h"

#include <algorithm>

#include "base/text.h"
#include "config/settings.h"

namespace korvane {

namespace {

// Used when rig= names no port; it is rigctld's usual one.
constexpr int kDaemonPort = 4532;
// Nine digits are at most 999999999, which fits a 32-bit integer.
constexpr std::size_t kMaxNumberDigits = 9;

bool isDigits(std::string_view s)
{
    // Signs, spaces and the empty string fail too, so "-1" is not a number here.
    return !s.empty() && s.size() <= kMaxNumberDigits &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool holdsControl(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Without the cast, bytes above 127 would be negative where char is signed and count as
        // control characters, refusing device names with UTF-8 letters.
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || u == 127;
    });
}

// A mode goes into a command line: letters and digits only.
bool isModeWord(std::string_view s)
{
    // Lower case fails, so the caller must convert first. A space or line break let through would
    // add an argument or a second command to the set_mode line.
    return !s.empty() && s.size() <= 16 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Compares the text exactly and resolves nothing: "::1" and "LOCALHOST" do not count, and then no
// daemon is started.
bool isLoopback(std::string_view host) { return host == "127.0.0.1" || host == "localhost"; }

}  // namespace

// Each value is an element of its own, not part of one joined string. The port is the one from
// rig=, so the child listens where RigControl connects.
std::vector<std::string> daemonArguments(const DaemonStart& start, int port)
{
    return {"-m", start.model, "-r", start.device, "-s", start.baud, "-T", "127.0.0.1", "-t", std::to_string(port)};
}

std::optional<RigAddress> parseRigAddress(std::string_view text, std::string& why)
{
    RigAddress a;
    std::string_view portText;
    if (startsWith(text, "[")) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            why = "no \"]\" after the IPv6 address";
            return std::nullopt;
        }
        // "[::1]:4532" gives host ::1 and port 4532; "[::1]" alone gets the default port.
        a.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            why = "text after the address";
            return std::nullopt;
        }
        portText = rest.empty() ? std::string_view() : rest.substr(1);
    } else {
        // Split at the last colon; without one the whole text is the host. A bare "::1" leaves ":"
        // as the host, and the colon still in it brings the hint about brackets.
        const std::size_t colon = text.rfind(':');
        a.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = text.substr(colon + 1);
        if (a.host.find(':') != std::string::npos) {
            why = "write an IPv6 address in brackets, as [::1]:4532";
            return std::nullopt;
        }
    }
    // Spaces and control characters anywhere in the host are refused with the same reason as an
    // empty one.
    if (a.host.empty() || std::any_of(a.host.begin(), a.host.end(),
                                      [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; })) {
        why = "no host";
        return std::nullopt;
    }
    a.port = kDaemonPort;
    // A text ending in a colon, as "radio:", is refused instead of getting the default port; only
    // a text without the colon gets that.
    if (!portText.empty() || (!text.empty() && text.back() == ':')) {
        const std::optional<std::int32_t> port = parseInt32(portText);
        if (!isDigits(portText) || !port || *port < 1 || *port > 65535) {
            why = "the port must be a number from 1 to 65535";
            return std::nullopt;
        }
        a.port = *port;
    }
    return a;
}

std::optional<DaemonStart> parseDaemonStart(std::string_view text, std::string& why)
{
    // Split at the first and the last comma, so the device may hold commas itself:
    // "1,/dev/a,b,9600" gives the device "/dev/a,b". A single comma makes both positions equal and
    // is refused.
    const std::size_t first = text.find(',');
    const std::size_t last = text.rfind(',');
    if (first == std::string_view::npos || first == last) {
        why = "write MODEL,DEVICE,BAUD";
        return std::nullopt;
    }
    DaemonStart d{std::string(trimmedView(text.substr(0, first))),
                  std::string(trimmedView(text.substr(first + 1, last - first - 1))),
                  std::string(trimmedView(text.substr(last + 1)))};
    if (!isDigits(d.model)) {
        why = "MODEL must be a number";
        return std::nullopt;
    }
    if (!isDigits(d.baud)) {
        why = "BAUD must be a number";
        return std::nullopt;
    }
    // The device is one argument of the child: it must not read as an option
    // of its own.
    if (d.device.empty() || d.device.front() == '-' || holdsControl(d.device)) {
        why = "DEVICE must not be empty, begin with \"-\" or hold control characters";
        return std::nullopt;
    }
    return d;
}

RigSetup rigSetupFrom(const MainSettings& s)
{
    RigSetup out;
    if (s.rig.empty()) {
        // rigstart= alone does nothing, because the child's port is taken from rig=.
        if (!s.rigstart.empty())
            out.notices.push_back("*** rig: rigstart= needs rig=127.0.0.1:PORT; no daemon started");
        return out;
    }
    std::string why;
    const std::optional<RigAddress> address = parseRigAddress(s.rig, why);
    if (!address) {
        out.notices.push_back("*** rig: rig=" + s.rig + " refused: " + why + "; the radio stays off");
        return out;
    }
    RigSettings& r = out.settings;
    r.host = address->host;
    r.port = address->port;
    r.offsetHz = s.rigoffset;
    r.split = s.rigsplit;
    // On refusal the field keeps its default, which the notice then names. The key is passed with
    // its equals sign, so key and value join as the user wrote them.
    const auto mode = [&](const std::string& value, const char* key, std::string& field) {
        const std::string upper = upperCased(value);
        if (isModeWord(upper)) {
            field = upper;
            return;
        }
        out.notices.push_back(std::string("*** rig: ") + key + value + " refused: a mode is letters and digits; " +
                              field + " is used");
    };
    mode(s.rigcw, "rigcw=", r.modes.cw);
    mode(s.rigdigital, "rigdigital=", r.modes.digital);
    if (!s.rigstart.empty()) {
        // Whatever is refused from here on, host and port stay set, so the radio still connects to
        // a daemon started by other means.
        if (!isLoopback(r.host)) {
            out.notices.push_back("*** rig: rigstart= starts the daemon on 127.0.0.1 only, but rig= names " + r.host +
                                  "; no daemon started");
        } else if (std::optional<DaemonStart> d = parseDaemonStart(s.rigstart, why)) {
            r.daemon = std::move(d);
            // Where the child listens, whatever "localhost" resolves to.
            r.host = "127.0.0.1";
        } else {
            out.notices.push_back("*** rig: rigstart=" + s.rigstart + " refused: " + why + "; no daemon started");
        }
    }
    return out;
}

}  // namespace korvane
