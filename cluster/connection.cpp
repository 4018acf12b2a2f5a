#include "cluster/connection.h"

#include <string>

#include "base/errors.h"
#include "base/text.h"

namespace korvane {

std::optional<LinkTarget> clusterTarget(ViewModel& views, const ServerBar& bar)
{
    const bool selected = bar.hostSelected();
    views.addMemoProto(std::to_string(selected ? bar.hostIndex : -1));
    if (!selected) {
        views.appendUncapped(ViewId::MemoDX, "*** please select host from the list");
        return std::nullopt;
    }
    const std::string& entry = bar.hosts[static_cast<std::size_t>(bar.hostIndex)];
    views.addMemoProto(entry);

    // Host is what comes before the first ":", port what follows it; an
    // entry without ":" has an empty host and is all port.
    const auto colon = entry.find(':');
    const std::string host = colon == std::string::npos ? std::string() : entry.substr(0, colon);
    const std::string port =
        trimmed(colon == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(colon + 1));
    views.addMemoProto("*" + host + "*" + port + "*");

    const auto number = parseInt32(port);
    if (!number)
        throw RunError(invalidIntegerMessage(port));
    return LinkTarget{host, *number, "*** connect"};
}

}  // namespace korvane
