/*
 * Sets the bar's start-up state and finds what the shell must mirror by comparing the public
 * fields with the copy saved at the last reported change.
 */
#include "window/serverbar.h"

#include "base/textfile.h"

namespace korvane {

void ServerBar::showStartUp(const std::string& caption, Files& files)
{
    windowCaption = caption;
    dxc.connectEnabled = true;
    dxc.disconnectEnabled = false;
    rbn.connectEnabled = true;
    rbn.disconnectEnabled = false;
    // The result is dropped: a throw here leaves both pictures as they were.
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
    c.labels = all || wcyLine1 != shown_.wcyLine1 || wcyLine2 != shown_.wcyLine2 || wcyShown != shown_.wcyShown ||
               rigStatus != shown_.rigStatus;
    // Values count, not writes: hostIndex going 2, 3, 2 between calls reports nothing.
    c.hosts = all || hosts != shown_.hosts || hostIndex != shown_.hostIndex;
    // Positional: the order must match Shown's fields, or values land in the wrong ones.
    if (c.any())
        shown_ =
            Shown{hosts, hostIndex, wcyLine1, wcyLine2, wcyShown, dxc, rbn, windowCaption, hostsFocused, rigStatus};
    return c;
}

}  // namespace korvane
