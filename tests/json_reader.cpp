#include "json_reader.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "app/text.h"

namespace korvane::test {

const Json& Json::operator[](std::string_view key) const
{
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

struct Reader {
    std::string_view s;
    std::size_t i = 0;
    std::string error;

    void ws()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
            ++i;
    }
    bool fail(const std::string& what)
    {
        if (error.empty())
            error = what + " at " + std::to_string(i);
        return false;
    }
    bool literal(std::string_view word)
    {
        if (s.substr(i, word.size()) != word)
            return fail("bad literal");
        i += word.size();
        return true;
    }
    bool string(std::string& out)
    {
        if (i >= s.size() || s[i] != '"')
            return fail("expected string");
        ++i;
        while (i < s.size() && s[i] != '"') {
            auto c = static_cast<unsigned char>(s[i]);
            if (c < 0x20)
                return fail("control character in string");
            if (c == '\\') {
                if (++i >= s.size())
                    return fail("bad escape");
                char e = s[i++];
                switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    if (i + 4 > s.size())
                        return fail("bad \\u");
                    appendUtf8(out,
                               static_cast<char32_t>(std::strtoul(std::string(s.substr(i, 4)).c_str(), nullptr, 16)));
                    i += 4;
                    break;
                }
                default:
                    return fail("bad escape");
                }
            } else {
                out += static_cast<char>(c);
                ++i;
            }
        }
        if (i >= s.size())
            return fail("unterminated string");
        ++i;
        return true;
    }
    bool value(Json& out)
    {
        ws();
        if (i >= s.size())
            return fail("unexpected end");
        char c = s[i];
        if (c == '{') {
            ++i;
            Json::Object obj;
            ws();
            if (i < s.size() && s[i] == '}') {
                ++i;
                out.value = std::move(obj);
                return true;
            }
            for (;;) {
                ws();
                std::string key;
                if (!string(key))
                    return false;
                ws();
                if (i >= s.size() || s[i] != ':')
                    return fail("expected :");
                ++i;
                Json v;
                if (!value(v))
                    return false;
                obj.emplace_back(std::move(key), std::move(v));
                ws();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == '}') {
                    ++i;
                    break;
                }
                return fail("expected , or }");
            }
            out.value = std::move(obj);
            return true;
        }
        if (c == '[') {
            ++i;
            Json::Array arr;
            ws();
            if (i < s.size() && s[i] == ']') {
                ++i;
                out.value = std::move(arr);
                return true;
            }
            for (;;) {
                Json v;
                if (!value(v))
                    return false;
                arr.push_back(std::move(v));
                ws();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == ']') {
                    ++i;
                    break;
                }
                return fail("expected , or ]");
            }
            out.value = std::move(arr);
            return true;
        }
        if (c == '"') {
            std::string str;
            if (!string(str))
                return false;
            out.value = std::move(str);
            return true;
        }
        if (c == 't') {
            out.value = true;
            return literal("true");
        }
        if (c == 'f') {
            out.value = false;
            return literal("false");
        }
        if (c == 'n') {
            out.value = nullptr;
            return literal("null");
        }
        std::size_t start = i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' ||
                                s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
            ++i;
        if (start == i)
            return fail("unexpected character");
        out.value = std::strtod(std::string(s.substr(start, i - start)).c_str(), nullptr);
        return true;
    }
};

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string* error)
{
    Reader r{text};
    Json out;
    if (!r.value(out)) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    r.ws();
    if (r.i != text.size()) {
        if (error)
            *error = "trailing text at " + std::to_string(r.i);
        return std::nullopt;
    }
    return out;
}

}  // namespace korvane::test
