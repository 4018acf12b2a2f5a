/*
 * Parses JSON text with nlohmann/json and copies the result into the tests' own Json tree, so
 * callers handle no library types. parseJson turns the library's exceptions into nullopt, while
 * convert recurses through arrays and objects. Accessors on the finished tree throw on a missing
 * key or a wrong type.
 */
#include "json_reader.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace korvane::test {

const Json& Json::operator[](std::string_view key) const
{
    // A linear search in key order; on a value that is not an object, object() throws
    // std::bad_variant_access before any key is compared.
    for (const auto& [k, v] : object())
        if (k == key)
            return v;
    throw std::out_of_range("no key " + std::string(key));
}

std::vector<std::string> Json::strings() const
{
    std::vector<std::string> out;
    for (const auto& v : array())
        out.push_back(v.str());
    return out;
}

namespace {

// The parsed document in the tests' own tree, objects in their key order.
Json convert(const nlohmann::ordered_json& j)
{
    Json out;
    switch (j.type()) {
    case nlohmann::ordered_json::value_t::null:
    case nlohmann::ordered_json::value_t::discarded:
        out.value = nullptr;
        break;
    case nlohmann::ordered_json::value_t::boolean:
        out.value = j.get<bool>();
        break;
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
        // Integers become doubles too, so beyond 2^53 they can round: 9007199254740993 is stored
        // as 9007199254740992.
        out.value = j.get<double>();
        break;
    case nlohmann::ordered_json::value_t::string:
        out.value = j.get<std::string>();
        break;
    case nlohmann::ordered_json::value_t::array: {
        Json::Array a;
        for (const auto& v : j)
            a.push_back(convert(v));
        out.value = std::move(a);
        break;
    }
    case nlohmann::ordered_json::value_t::object: {
        Json::Object o;
        for (const auto& [k, v] : j.items())
            o.emplace_back(k, convert(v));
        out.value = std::move(o);
        break;
    }
    case nlohmann::ordered_json::value_t::binary:
        throw std::invalid_argument("binary value");
    }
    return out;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string* error)
{
    try {
        return convert(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        // On success the caller's string is left untouched, so only the returned optional tells
        // whether the parse worked.
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

}  // namespace korvane::test
