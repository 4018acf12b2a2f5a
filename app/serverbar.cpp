/*
 * Puts the server bar into its disconnected start-up state and reports which groups of its values
 * differ from the snapshot taken at the last report.
 */
#include "app/serverbar.h"

#include "app/textfile.h"

namespace korvane {

void ServerBar::showStartUp(const std::string& caption, Files& files)
{
    windowCaption = caption;
    dxc.connectEnabled = true;
    dxc.disconnectEnabled = false;
    rbn.connectEnabled = true;
    rbn.disconnectEnabled = false;
    // One read covers both buttons: if it throws, the caption and menu items are already set but
    // neither picture is.
    readFileOrThrow(files, ConnectionControls::kPictureConnect);
    dxc.setDisconnectedPicture();
    rbn.setDisconnectedPicture();
}

ServerBar::Changes ServerBar::takeChanges()
{
    // The first call reports everything.
    const bool all = !taken_;
    taken_ = true;
    Changes c;
    c.window = all || windowCaption != shown_.windowCaption || hostsFocused != shown_.hostsFocused;
    c.controls = all || dxc != shown_.dxc || rbn != shown_.rbn;
    c.labels = all || label1 != shown_.label1 || label2 != shown_.label2 || panel1Visible != shown_.panel1Visible;
    c.hosts = all || hosts != shown_.hosts || hostIndex != shown_.hostIndex;
    // Values are listed in the order of Shown's members; a compared value not refreshed here would
    // be reported again on later calls.
    if (c.any())
        shown_ = Shown{hosts, hostIndex, label1, label2, panel1Visible, dxc, rbn, windowCaption, hostsFocused};
    return c;
}

}  // namespace korvane
