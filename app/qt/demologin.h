#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "window/catalogue.h"

namespace korvane {

class MainWindow;

// A demo and screenshot aid, not part of the program's behaviour (main()
// makes one only when KORVANE_DEMO_LOGIN is set): once the window has started
// up it does what a user trying the demo feed does. start() chooses
// "Connect DXC" and "Connect RBN" in the menu; then, when a connection's view
// ends in a login prompt ("login:", "call:"), it selects that connection's
// page (DX or RBN > ALL), types the call into the command line, presses Enter
// and shows the DX page again. Each prompt is answered once; it gives up
// after a minute.
class DemoLogin : public QObject {
public:
    DemoLogin(MainWindow& window, QString call);

    void start();

    // How often the views are looked at, and after how many looks it gives up.
    static constexpr int kPollMs = 100;
    static constexpr int kGiveUpPolls = 600;

private:
    void poll();
    bool promptShown(ViewId id) const;
    void select(PageControl control, PageIndex page);
    void answer(bool rbn);

    MainWindow& window_;
    QString call_;
    QTimer timer_;
    bool clusterDone_ = false;
    bool rbnDone_ = false;
    int polls_ = 0;
};

}  // namespace korvane
