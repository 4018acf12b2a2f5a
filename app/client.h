#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/context.h"
#include "cluster/receive.h"

namespace korvane {

// The core of the main window: owns the state and runs every handler to its
// end. A failure (RunError or any other exception) raised inside a handler
// ends that handler and goes to the error report; what the handler did before
// stays.
class Client {
public:
    explicit Client(Ports ports);

    Context& context() { return ctx_; }
    const Context& context() const { return ctx_; }
    ViewModel& views() { return ctx_.views; }

    static constexpr const char* kCaption = "Korvane 2.4.0";

    // The start-up sequence, run once when the window is first shown.
    void FormShow();

    // Menus.
    void MenuItem2Click();    // File > Reload Patterns
    void MenuItem1Click();    // File > Reload Alert cfg
    void MenuItem6Click();    // Connections > Connect DXC
    void MenuItem7Click();    // Connections > Disconnect DXC
    void BitBtn1Click();      // the "DXC" button: connect or disconnect
    void MenuItem4Click() {}  // Connections > Connect RBN (with the RBN client)
    void MenuItem5Click() {}  // Connections > Disconnect RBN (with the RBN client)
    void BitBtn2Click();      // the "RBN" button: connect or disconnect
    void MenuItem9Click() {}  // Web > SOTAmap (with the lookups)

    // The poll timers (filled in by the web feed pollers).
    void Timer1Timer() {}
    void Timer2Timer() {}

    // The cluster connection's events.
    void TelnetConnect();
    void TelnetDisconnect();
    void TelnetError(std::string_view message);
    void TelnetReceive(std::string_view received);
    // The local echo of what was sent on the cluster connection.
    void TelnetEcho(std::string_view echoed);

    // The command line: Enter sends text.
    void EditSendKeyPress(std::string_view text);
    // The hidden TEST page's "OK" with the text of Edit1.
    void Button1Click(std::string_view edit1);

    // The server bar and the page controls.
    void hostSelected(int index) { ctx_.hostIndex = index; }
    void setMuteAll(bool down) { ctx_.muteAll = down; }
    void setMuteRbn(bool down) { ctx_.muteRbn = down; }
    void pageSelected(PageIndex page) { ctx_.views.pageSelected(page); }
    void entered(ViewModel::EnterTarget target) { ctx_.views.entered(target); }

    // Runs one handler body, reporting a failure. Returns false on failure.
    bool guarded(const std::function<void()>& body);

private:
    Context ctx_;
    ClusterReceiver clusterReceiver_;
};

}  // namespace korvane
