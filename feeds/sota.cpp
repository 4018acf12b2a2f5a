/*
 * Turns one answer of the SOTA spot source into a list of FeedSpot values. readSotaAnswer looks at
 * the first non-blank character and hands the body either to the JSON reader or to the page scan.
 * The page scan walks the lines with one FeedSpot as its running state: scanLine fills in the
 * fields as their mark-up turns up, and a filled spotter marks the spot as complete. Both paths
 * set callKey and freqKey together with the activator and the frequency.
 */
#include "feeds/sota.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/text.h"

namespace korvane {

namespace {

std::string cut20(std::string_view s) { return std::string(cut(s, kFeedFieldWidth)); }

// Counts from 1, with 0 for no match. The result is signed so that callers can subtract positions
// without wrapping around.
long at(std::string_view needle, std::string_view line) { return static_cast<long>(pos(needle, line)); }

// The text of the line between the marker "<strong>" and the end marker at a.
std::string_view strongText(std::string_view line, long a)
{
    const long b = at("<strong>", line);
    return copyRange(line, b + 8, a - b - 8);
}

// The steps run in order on the same line. From the reference on, each waits for an earlier field:
// the reference for the activator, frequency and mode for the reference, comment and spotter for
// the frequency. Their empty() tests keep the first match until the spot is complete.
void scanLine(std::string_view line, FeedSpot& s)
{
    if (contains(line, "<td width = \"70px\">")) {
        const std::string_view day = copyRange(line, contains(line, "\"current\"") ? 43 : 36, 9);
        // In the nine characters the hours stand at 5 and the minutes at 8: "Wed 16:18" gives
        // "1618".
        s.time = std::string(copyRange(day, 5, 2)) + std::string(copyRange(day, 8, 2));
    }
    if (contains(line, "</strong> on")) {
        std::string_view t = copyRange(line, 11, 20);
        // Without a "<" among the 20 characters the activator becomes empty, and no new reference
        // is read until a later line sets it.
        const std::size_t lt = t.find('<');
        t = lt == std::string_view::npos ? std::string_view() : t.substr(0, lt);
        s.activator = cut20(trimmedView(t));
        s.callKey = s.activator;
    }
    if (s.reference.empty() && !s.activator.empty()) {
        if (const long a = at("</strong></a>", line); a > 0)
            s.reference = cut20(trimmedView(strongText(line, a)));
    }
    if (!s.reference.empty() && s.freq.empty()) {
        if (const long a = at("</strong></t", line); a > 0) {
            const std::string_view t = cut(strongText(line, a), kFeedFieldWidth);
            // "14.062 cw" has its blank at 7, so the mode is read from 8 on and the frequency is
            // the first 6 characters.
            const long p = at(" ", t);
            s.mode = std::string(copyRange(t, p + 1, 10));
            s.freq = std::string(copyRange(t, 1, p - 1));
            s.freqKey = sotaFreqKey(s.freq);
        }
    }
    if (!s.freq.empty() && s.comment.empty()) {
        // The 16 skips the 15 characters of the marker and the ">" after it.
        if (const long a = at("class=\"comment\"", line); a > 0)
            s.comment = std::string(copyRange(line, a + 16, at("</span>", line) - a - 16));
    }
    if (!s.freq.empty() && s.spotter.empty()) {
        if (const long a = at("Posted by", line); a > 0)
            s.spotter = cut20(copyRange(line, a + 10, at(")<", line) - a - 10));
    }
}

// A text member of a JSON object; false when it is missing or not a text.
bool textField(const nlohmann::json& o, const char* key, std::string& out)
{
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::string sotaFreqKey(std::string_view freq)
{
    // "14.062" gives "14", while "7032" gives "0".
    const std::size_t dot = freq.find('.');
    if (dot == std::string_view::npos)
        return "0";
    return trimmed(freq.substr(0, dot));
}

std::vector<FeedSpot> scanSotaPage(std::string_view body)
{
    std::vector<FeedSpot> spots;
    const std::vector<std::string_view> lines = feedLines(body);
    FeedSpot s;
    for (std::size_t i = 1; i + 10 <= lines.size(); ++i) {
        scanLine(lines[i], s);
        if (s.spotter.empty())
            continue;
        spots.push_back(s);
        // callKey and freqKey may keep their old values: the next spot completes only after a new
        // activator and a new frequency, and these rewrite both.
        s.time.clear();
        s.activator.clear();
        s.reference.clear();
        s.freq.clear();
        s.mode.clear();
        s.spotter.clear();
        s.comment.clear();
    }
    return spots;
}

bool isJsonAnswer(std::string_view body)
{
    const std::string_view t = trimmedView(body);
    return !t.empty() && (t.front() == '[' || t.front() == '{');
}

std::vector<FeedSpot> readSotaJson(std::string_view body)
{
    // With exceptions off, broken JSON parses to a discarded value, which is not an array.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    std::vector<std::pair<std::string, FeedSpot>> found;
    if (!doc.is_array())
        return {};
    for (const nlohmann::json& o : doc) {
        if (!o.is_object())
            continue;
        std::string stamp, spotter, activator, association, summit, freq, mode, comment;
        if (!textField(o, "timeStamp", stamp) || !textField(o, "callsign", spotter) ||
            !textField(o, "activatorCallsign", activator) || !textField(o, "associationCode", association) ||
            !textField(o, "summitCode", summit) || !textField(o, "frequency", freq) || !textField(o, "mode", mode))
            continue;
        // The comment alone may be missing or null.
        if (!textField(o, "comments", comment) && o.contains("comments") && !o.at("comments").is_null())
            continue;
        FeedSpot s;
        // ISO 8601: the hours and minutes follow the "T".
        if (const std::size_t t = stamp.find('T'); t != std::string::npos)
            s.time = std::string(copyRange(stamp, static_cast<long>(t) + 2, 2)) +
                     std::string(copyRange(stamp, static_cast<long>(t) + 5, 2));
        s.spotter = cut20(trimmedView(spotter));
        s.activator = cut20(trimmedView(activator));
        s.callKey = s.activator;
        s.reference = cut20(association + "/" + summit);
        s.freq = cut20(trimmedView(freq));
        s.freqKey = sotaFreqKey(s.freq);
        s.mode = cut20(trimmedView(mode));
        s.comment = comment;
        if (s.spotter.empty())
            continue;
        found.emplace_back(std::move(stamp), std::move(s));
    }
    // Stamps are compared as text, which is time order as long as they share one ISO 8601 layout.
    // Equal stamps keep the answer's order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<FeedSpot> spots;
    spots.reserve(found.size());
    for (auto& f : found)
        spots.push_back(std::move(f.second));
    return spots;
}

std::vector<FeedSpot> readSotaAnswer(std::string_view body)
{
    // A single JSON object goes to the JSON reader too and yields no spots.
    return isJsonAnswer(body) ? readSotaJson(body) : scanSotaPage(body);
}

std::string sotaPollAddress(std::string_view sotaurl, std::string_view sotaapi)
{
    if (!trimmedView(sotaapi).empty())
        return trimmed(sotaapi);
    return std::string(sotaurl) + "/spots.php";
}

}  // namespace korvane
