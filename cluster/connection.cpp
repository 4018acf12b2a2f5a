#include "cluster/connection.h"

#include <string>

#include "alerts/sound.h"
#include "app/context.h"
#include "app/errors.h"
#include "app/text.h"
#include "app/textfile.h"

namespace korvane {

namespace {

// Status lines of the connection grow the DX view past its cap until the next
// capped append trims it.
void status(Context& ctx, std::string text) { ctx.views.appendUncapped(ViewId::MemoDX, std::move(text)); }

// The menu items first, then the button: its picture is a file of the working
// directory, and a missing one fails the step there, like any file.
void showConnected(Context& ctx)
{
    ctx.dxc.connectEnabled = false;
    ctx.dxc.disconnectEnabled = true;
    readFileOrThrow(ctx.ports.files, "images/red.bmp");
    ctx.dxc.showConnected();
}

void showDisconnected(Context& ctx)
{
    ctx.dxc.connectEnabled = true;
    ctx.dxc.disconnectEnabled = false;
    readFileOrThrow(ctx.ports.files, "images/green.bmp");
    ctx.dxc.showDisconnected();
}

}  // namespace

void MenuItem6Click(Context& ctx)
{
    const bool selected = ctx.hostIndex >= 0 && static_cast<std::size_t>(ctx.hostIndex) < ctx.hosts.size();
    ctx.addMemoProto(std::to_string(selected ? ctx.hostIndex : -1));
    if (!selected) {
        status(ctx, "*** please select host from the list");
        return;
    }
    const std::string& entry = ctx.hosts[static_cast<std::size_t>(ctx.hostIndex)];
    ctx.addMemoProto(entry);

    // Host is what comes before the first ":", port what follows it; an
    // entry without ":" has an empty host and is all port.
    const auto colon = entry.find(':');
    const std::string host = colon == std::string::npos ? std::string() : entry.substr(0, colon);
    const std::string port =
        trimmed(colon == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(colon + 1));
    ctx.addMemoProto("*" + host + "*" + port + "*");

    const auto number = parseInt32(port);
    if (!number)
        throw RunError(invalidIntegerMessage(port));
    ctx.ports.cluster.connectTo(host, *number);

    ctx.addMemoProto("*** connect");
    status(ctx, "*** connect");
    showConnected(ctx);
}

void MenuItem7Click(Context& ctx)
{
    if (ctx.ports.cluster.isConnected()) {
        ctx.ports.cluster.disconnect();
        status(ctx, "Disconnected from server");
    }
    showDisconnected(ctx);
}

void TelnetConnect(Context& ctx)
{
    status(ctx, "Connected!");
    showConnected(ctx);
    // The connection cues play whatever the mute toggles say.
    play(ctx, kSoundConnected, false);
}

void TelnetDisconnect(Context& ctx)
{
    status(ctx, "Disconnected!");
    showDisconnected(ctx);
    play(ctx, kSoundDisconnected, false);
}

void TelnetError(Context& ctx, std::string_view message) { status(ctx, std::string(message)); }

void EditSendEnter(Context& ctx, std::string_view text)
{
    std::string t(text);
    t += "\r\n";
    if (ctx.views.commandToCluster())
        ctx.ports.cluster.send(t);
    else
        ctx.ports.rbn.send(t);
}

}  // namespace korvane
