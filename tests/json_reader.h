#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A strict JSON reader (nlohmann/json underneath) for the tests that check
// the replay's output.
namespace korvane::test {

struct Json {
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;  // keeps key order
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

    const Json& operator[](std::string_view key) const;  // throws when missing
    const Json& operator[](std::size_t i) const { return std::get<Array>(value).at(i); }
    const Array& array() const { return std::get<Array>(value); }
    const Object& object() const { return std::get<Object>(value); }
    const std::string& str() const { return std::get<std::string>(value); }
    bool boolean() const { return std::get<bool>(value); }
    std::vector<std::string> strings() const;
};

// Parses a whole document; nullopt (and error set) when it is not valid JSON.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

}  // namespace korvane::test
