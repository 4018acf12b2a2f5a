#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// A failure that is not caught where it happens: it ends the handler that
// raised it and goes to the error report, while the program keeps what was
// done before. Handlers are run through Client, which catches it at the
// boundary.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The run time's message for a file that cannot be opened.
inline constexpr const char* kFileNotFound = "File not found";

}  // namespace korvane
