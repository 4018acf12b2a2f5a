/*
 * Turns a replay document into text with predictable line breaks. layoutReplayJson breaks lines at
 * the top level and inside the listed members, and passes everything below to appendOnOneLine,
 * which calls itself for nested values until a scalar reaches appendScalar. The helpers append to
 * one string handed down by reference. Text of unsure encoding has to go through jsonText first,
 * since the strict dump of a scalar throws on invalid UTF-8.
 */
#include "replay/json.h"

#include <algorithm>

#include "base/text.h"

namespace korvane {

namespace {

// A scalar as nlohmann writes it, but for three characters: it writes
// backspace and form feed as \b and \f and DEL as it is, where the replay
// document has always had \u0008, \u000c and \u007f.
void appendScalar(std::string& out, const ReplayJson& value)
{
    const std::string d = value.dump(-1, ' ', false, ReplayJson::error_handler_t::strict);
    for (std::size_t i = 0; i < d.size(); ++i) {
        // An escape is consumed as a pair. A text of a backslash and "b" dumps as \\b: the two
        // backslashes go out together and the b follows as a plain character, so it is not
        // mistaken for a backspace.
        if (d[i] == '\\' && i + 1 < d.size()) {
            const char e = d[++i];
            out += e == 'b' ? "\\u0008" : e == 'f' ? "\\u000c" : std::string{'\\', e};
        } else if (d[i] == '\x7F') {
            out += "\\u007f";
        } else {
            out += d[i];
        }
    }
}

void appendKey(std::string& out, const std::string& key)
{
    appendScalar(out, ReplayJson(key));
    out += ": ";
}

void appendOnOneLine(std::string& out, const ReplayJson& value)
{
    if (!value.is_structured()) {
        appendScalar(out, value);
        return;
    }
    out += value.is_object() ? '{' : '[';
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin())
            out += ", ";
        if (value.is_object())
            appendKey(out, it.key());
        appendOnOneLine(out, *it);
    }
    out += value.is_object() ? '}' : ']';
}

}  // namespace

ReplayJson jsonText(std::string_view s) { return wireToUtf8(s); }

void appendJsonString(std::string& out, std::string_view s) { appendScalar(out, jsonText(s)); }

std::string layoutReplayJson(const ReplayJson& doc, std::initializer_list<std::string_view> listed)
{
    std::string out = "{";
    for (auto member = doc.begin(); member != doc.end(); ++member) {
        out += member == doc.begin() ? "\n  " : ",\n  ";
        appendKey(out, member.key());
        const ReplayJson& value = *member;
        // A listed member has to be an array or object, since anything non-empty gets brackets
        // below; an empty one stays on its line as [] or {}.
        if (std::find(listed.begin(), listed.end(), member.key()) == listed.end() || value.empty()) {
            appendOnOneLine(out, value);
            continue;
        }
        out += value.is_object() ? '{' : '[';
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += it == value.begin() ? "\n    " : ",\n    ";
            if (value.is_object())
                appendKey(out, it.key());
            appendOnOneLine(out, *it);
        }
        out += value.is_object() ? "\n  }" : "\n  ]";
    }
    out += "\n}\n";
    return out;
}

}  // namespace korvane
