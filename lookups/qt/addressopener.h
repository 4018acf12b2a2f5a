#pragma once

#include "base/ports.h"

class QString;
class QUrl;

namespace korvane {

// Hands web addresses to the desktop's browser. An address that cannot be
// opened is put on the clipboard, to be pasted into a browser by hand.
class QtAddressOpener : public AddressOpener {
public:
    OpenResult open(const std::string& address) override;
};

// Hands url to the desktop. On failure shown (the address as the user reads
// it) goes to the clipboard, and the result carries reason, or no reason
// when reason is empty (the desktop gives none).
OpenResult openOnDesktop(const QUrl& url, const QString& shown, const std::string& reason = {});

}  // namespace korvane
