#include "feeds/gma.h"

#include "base/text.h"

namespace korvane {

namespace {

std::string cut20(std::string_view s) { return std::string(cut(s, kFeedFieldWidth)); }

// Takes the text before the first "," off the front of rest, with the comma;
// false (and rest unchanged) when rest holds no comma.
bool takeField(std::string_view& rest, std::string& field)
{
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return false;
    field = cut20(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);
    return true;
}

}  // namespace

std::string gmaFreqKey(std::string_view freq)
{
    const std::size_t dot = freq.find('.');
    if (dot == std::string_view::npos)
        return std::string(freq);
    return trimmed(freq.substr(0, dot));
}

void cutGmaLine(std::string_view line, FeedSpot& s)
{
    std::string_view rest = line;
    std::string field;
    if (rest.find(',') != std::string_view::npos) {
        // YYYYMMDD read from the start of the line gives DD.MM.YYYY.
        s.date = cut20(std::string(copyRange(line, 7, 2)) + "." + std::string(copyRange(line, 5, 2)) + "." +
                       std::string(copyRange(line, 1, 4)));
        takeField(rest, field);
    }
    if (rest.find(',') != std::string_view::npos) {
        s.time = std::string(cut(rest, 4));
        takeField(rest, field);
    }
    takeField(rest, s.spotter);
    if (takeField(rest, s.activator))
        s.callKey = trimmed(s.activator);
    // The comment runs from after its opening quote to the first quote that a
    // comma follows.
    if (const std::size_t q = rest.find("\","); q != std::string_view::npos) {
        s.comment = std::string(copyRange(rest, 2, static_cast<long>(q) - 1));
        rest.remove_prefix(q + 2);
    }
    takeField(rest, s.reference);
    if (takeField(rest, s.freq))
        s.freqKey = gmaFreqKey(s.freq);
    if (const std::size_t comma = rest.find(','); comma != std::string_view::npos)
        s.mode = cut20(rest.substr(0, comma));
}

std::vector<FeedSpot> readGmaFile(std::string_view body)
{
    std::vector<FeedSpot> spots;
    const std::vector<std::string_view> lines = feedLines(body);
    FeedSpot s;
    for (std::size_t i = lines.size(); i-- > 2;) {
        cutGmaLine(lines[i], s);
        if (s.spotter.empty())
            continue;
        spots.push_back(s);
        s.date.clear();
        s.time.clear();
        s.spotter.clear();
        s.activator.clear();
        s.comment.clear();
        s.reference.clear();
        s.freq.clear();
        s.mode.clear();
    }
    return spots;
}

std::string gmaPollAddress(std::string_view gmaurl) { return std::string(gmaurl) + "/gma_spots.csv"; }

}  // namespace korvane
