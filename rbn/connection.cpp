/*
 * Opens and closes the link to the Reverse Beacon Network and passes care steps on to the code
 * that applies them. A connect turns the configured host text into a name and a port, starts the
 * connection and switches the controls without waiting for the result. Port text that is no valid
 * number ends it with a RunError before the connection is started.
 */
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
            // "[::1]:7000" gives host ::1 and port 7000; the brackets keep the colons of the
            // address apart from the one before the port.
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
    // Reached by a plain name or a bare ::1; the port then stays as RbnAddress sets it.
    a.host = std::string(value);
    return a;
}

// The controls take the connected look at once; the outcome of the connect
// comes later as the connect or the error event.
void RbnConnection::connectRbn(const std::function<void(const std::string& host, int port)>& asked)
{
    views_.addMemoProto("*** connect to Reverse beacon Net");
    const RbnAddress address = parseRbnHost(settings_.rbnhost);
    connection_.connectTo(address.host, address.port);
    // An empty function is allowed here; calling one would throw.
    if (asked)
        asked(address.host, address.port);
    views_.addMemoProto("*** connect RBN");
    views_.addMemoRBNAll("*** connect RBN");
    bar_.rbn.showConnected(files_);
}

void RbnConnection::disconnectRbn()
{
    // The message belongs to an actual disconnect, while the controls are reset in either case.
    if (connection_.isConnected()) {
        connection_.disconnect();
        views_.addMemoRBNAll("Disconnected from server");
    }
    bar_.rbn.showDisconnected(files_);
}

void RbnConnection::apply(const CareStep& step, std::string_view ordinaryLine, const ConnectionCare& care)
{
    applyCareStep({connection_, bar_.rbn, files_, views_, alerter_,
                   [this](std::string t) { views_.addMemoRBNAll(std::move(t)); }},
                  step, ordinaryLine, care);
}

}  // namespace korvane
