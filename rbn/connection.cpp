#include "rbn/connection.h"

#include "base/errors.h"
#include "base/text.h"

namespace korvane {

namespace {

int portNumber(std::string_view text)
{
    const auto n = parseInt32(text);
    if (!n)
        throw RunError(invalidIntegerMessage(text));
    if (*n < 1 || *n > 65535)
        throw RunError("\"" + std::string(text) + "\" is not a port number");
    return *n;
}

}  // namespace

RbnAddress parseRbnHost(std::string_view value)
{
    value = trimmedView(value);
    RbnAddress a;
    if (startsWith(value, "[")) {
        const std::size_t close = value.find(']');
        if (close != std::string_view::npos) {
            a.host = std::string(value.substr(1, close - 1));
            std::string_view rest = value.substr(close + 1);
            if (startsWith(rest, ":"))
                a.port = portNumber(rest.substr(1));
            else if (!rest.empty())
                throw RunError(invalidIntegerMessage(rest));
            return a;
        }
    }
    // One ":" parts host and port; more than one is a bare v6 address.
    const std::size_t colon = value.find(':');
    if (colon != std::string_view::npos && value.find(':', colon + 1) == std::string_view::npos) {
        a.host = std::string(trimmedView(value.substr(0, colon)));
        a.port = portNumber(trimmedView(value.substr(colon + 1)));
        return a;
    }
    a.host = std::string(value);
    return a;
}

LinkTarget rbnTarget(ViewModel& views, std::string_view rbnhost)
{
    views.addMemoProto("*** connect to Reverse beacon Net");
    const RbnAddress address = parseRbnHost(rbnhost);
    return LinkTarget{address.host, address.port, "*** connect RBN"};
}

}  // namespace korvane
