#pragma once

#include "base/ports.h"

namespace korvane {

// Hands web addresses to the desktop's browser.
class QtAddressOpener : public AddressOpener {
public:
    void open(const std::string& address) override;
};

}  // namespace korvane
