/*
 * Runs the main window's handlers on one shared Context. Nearly all the work is done by free
 * functions and the ClusterReceiver; the methods here wrap it in guarded, which turns an exception
 * into an error report and leaves earlier changes in place. The buttons choose between the connect
 * and disconnect handlers by the clickConnects flag of their controls.
 */
#include "app/client.h"

#include <exception>

#include "app/errors.h"
#include "app/text.h"
#include "app/textfile.h"
#include "cluster/connection.h"

namespace korvane {

// The receiver is given ctx_, so ctx_ has to be built first. The order of the member declarations
// ensures that, not the order written here.
Client::Client(Ports ports) : ctx_(ports), clusterReceiver_(ctx_) {}

// Nothing is rolled back on failure, so the order of steps in a body decides what state remains. A
// caller that must know whether the body finished uses the result.
bool Client::guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const RunError& e) {
        ctx_.ports.errors.report(e.what());
        return false;
    } catch (const std::exception& e) {
        // Any other failure ends the handler the same way: the program keeps
        // running with what was done before.
        ctx_.ports.errors.report(e.what());
        return false;
    }
}

void Client::FormShow()
{
    guarded([this] {
        ctx_.windowCaption = kCaption;
        ctx_.dxc.connectEnabled = true;
        ctx_.dxc.disconnectEnabled = false;
        ctx_.rbnControls.connectEnabled = true;
        ctx_.rbnControls.disconnectEnabled = false;
        // The button pictures are files of the working directory; a missing
        // one fails this step like any file.
        readFileOrThrow(ctx_.ports.files, "images/green.bmp");
        // Reached only when the picture could be read. Otherwise the menu items are set, but the
        // picture stays empty and neither settings nor patterns are loaded.
        ctx_.dxc.showDisconnected();
        ctx_.rbnControls.showDisconnected();
        ctx_.views.setCommandToCluster(true);
        ctx_.infoCapture = false;
        ctx_.rbnInfoCapture = false;
        ctx_.views.hidePage(kTestPage);
        LoadIni(ctx_);
        LoadPattern(ctx_);
        // The SOTA and GMA polls join here when the feed pollers land.
        ctx_.hostsFocused = true;
    });
}

void Client::MenuItem2Click()
{
    guarded([this] {
        // The old rules go before the file is read, so a failing load does not bring them back,
        // and the reloaded line is then not written.
        ctx_.rules.clear();
        LoadPattern(ctx_);
        ctx_.views.appendUncapped(ViewId::MemoDX, "*** krpattern.cfg reloaded");
    });
}

void Client::MenuItem1Click()
{
    guarded([this] {
        ctx_.alerts.watchedCalls.clear();
        ctx_.alerts.sotaRules.clear();
        ctx_.alerts.gmaRules.clear();
        LoadAlertCfg(ctx_);
        ctx_.views.appendUncapped(ViewId::MemoDX, "*** kralert.cfg reloaded");
    });
}

void Client::MenuItem6Click()
{
    // The korvane:: qualifier selects the free function; the bare name would find this member
    // instead.
    guarded([this] { korvane::MenuItem6Click(ctx_); });
}

void Client::MenuItem7Click()
{
    guarded([this] { korvane::MenuItem7Click(ctx_); });
}

void Client::BitBtn1Click()
{
    // No guarded here, because both handlers guard themselves.
    if (ctx_.dxc.clickConnects)
        MenuItem6Click();
    else
        MenuItem7Click();
}

void Client::BitBtn2Click()
{
    if (ctx_.rbnControls.clickConnects)
        MenuItem4Click();
    else
        MenuItem5Click();
}

void Client::TelnetConnect()
{
    // Comes before the connect handler, so the receiver has started a new stream even if that
    // handler fails.
    clusterReceiver_.newStream();
    guarded([this] { korvane::TelnetConnect(ctx_); });
}

void Client::TelnetDisconnect()
{
    guarded([this] { korvane::TelnetDisconnect(ctx_); });
}

void Client::TelnetError(std::string_view message)
{
    guarded([this, message] { korvane::TelnetError(ctx_, message); });
}

void Client::TelnetReceive(std::string_view received)
{
    guarded([this, received] { clusterReceiver_.TelnetReceive(received); });
}

void Client::TelnetEcho(std::string_view echoed)
{
    guarded([this, echoed] { clusterReceiver_.localEcho(echoed); });
}

void Client::EditSendKeyPress(std::string_view text)
{
    guarded([this, text] { EditSendEnter(ctx_, text); });
}

void Client::Button1Click(std::string_view edit1)
{
    std::string t(edit1);
    t += '\r';
    // The added CR counts towards the 100 characters: a text of 99 keeps it, a longer one is cut
    // and loses it.
    ctx_.testLine = std::string(cut(t, 100));
    // The empty read runs the receive path while testLine is set.
    TelnetReceive({});
}

}  // namespace korvane
