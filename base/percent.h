#pragma once

#include <string>
#include <string_view>

// Percent-encoding of web addresses, the one place its hex digits are written.
namespace korvane {

// Appends one byte as %XX (upper-case hex digits).
void appendPercentEscape(std::string& out, unsigned char byte);

// A query value: the unreserved bytes (letters, digits, "-", ".", "_", "~")
// stay, every other byte becomes %XX. The bytes are encoded as given.
std::string percentEncodedValue(std::string_view bytes);

}  // namespace korvane
