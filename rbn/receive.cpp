#include "rbn/receive.h"

#include <algorithm>
#include <array>

#include "app/text.h"
#include "app/views.h"

namespace korvane {

namespace {

constexpr std::size_t kSpotLineMax = 120;
constexpr std::size_t kCallMax = 11;
constexpr std::string_view kSpotHead = "DX de";

// The lower edges 7000, 14000, 21000 and 28000 kHz belong to their band.
constexpr std::array<RbnBand, 11> kBands = {{
    {1000, 2000, ViewId::Memo160RBN, "160"},
    {3000, 4000, ViewId::Memo80RBN, "80"},
    {5000, 6000, ViewId::Memo60RBN, "60"},
    {6999, 8000, ViewId::Memo40RBN, "40"},
    {10000, 11000, ViewId::Memo30RBN, "30"},
    {13999, 15000, ViewId::Memo20RBN, "20"},
    {18000, 19000, ViewId::Memo17RBN, "17"},
    {20999, 22000, ViewId::Memo15RBN, "15"},
    {24500, 25500, ViewId::Memo12RBN, "12"},
    {27999, 30000, ViewId::Memo10RBN, "10"},
    {49000, 51000, ViewId::Memo6RBN, "6M"},
}};

bool isBlank(char c) { return static_cast<unsigned char>(c) < 33; }

// The next run of non-blank characters from i on; i moves past it.
std::string_view nextWord(std::string_view s, std::size_t& i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    const std::size_t begin = i;
    while (i < s.size() && !isBlank(s[i]))
        ++i;
    return s.substr(begin, i - begin);
}

bool containsNoCase(std::string_view text, std::string_view upperNeedle)
{
    auto same = [](char a, char b) { return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b; };
    return std::search(text.begin(), text.end(), upperNeedle.begin(), upperNeedle.end(), same) != text.end();
}

bool holdsShowCommand(std::string_view text)
{
    return containsNoCase(text, "SH/") || containsNoCase(text, "SHO/") || containsNoCase(text, "SHOW/");
}

// Unterminated text worth waiting for: what is, or may still grow into, a
// spot line.
bool mayBecomeSpotLine(std::string_view text)
{
    return text.size() >= kSpotHead.size() ? startsWith(text, kSpotHead) : startsWith(kSpotHead, text);
}

bool isSpotLine(const RbnPiece& p) { return startsWith(p.text, kSpotHead); }

}  // namespace

std::span<const RbnBand> rbnBands() { return kBands; }

const RbnBand* rbnBandOf(std::int32_t kHz)
{
    for (const RbnBand& b : kBands)
        if (kHz > b.above && kHz < b.below)
            return &b;
    return nullptr;
}

RbnSpot cutRbnSpot(std::string_view line)
{
    RbnSpot spot;
    line = cut(line, kSpotLineMax);
    spot.line = std::string(line);
    if (!startsWith(line, kSpotHead))
        return spot;
    // The spotter ends at the first ":" or blank after "DX de ".
    std::size_t i = std::min(kSpotHead.size() + 1, line.size());
    while (i < line.size() && line[i] != ':' && line[i] != ' ')
        ++i;
    if (i < line.size() && line[i] == ':')
        ++i;
    spot.freqText = std::string(nextWord(line, i));
    spot.call = std::string(cut(nextWord(line, i), kCallMax));

    std::string_view freq = spot.freqText;
    if (std::size_t dot = freq.find('.'); dot != std::string_view::npos)
        spot.kHz = parseInt32(freq.substr(0, dot)).value_or(0);
    return spot;
}

RbnReceiver::RbnReceiver(ViewModel& views, RbnHooks hooks)
    : views_(views), hooks_(std::move(hooks)), lines_(mayBecomeSpotLine)
{
}

// Every line is classified by itself: a line beginning "DX de" is a spot
// line, a run of other lines is one block of other text. The flood limit
// counts the spot lines of one read; past it the rest of the read is dropped.
void RbnReceiver::RBNTelnetReceive(std::string_view received)
{
    if (received.empty())
        return;
    const std::span<const RbnPiece> pieces = lines_.feed(received);
    const std::int32_t limit = hooks_.floodLimit ? hooks_.floodLimit() : 0;
    std::int64_t count = 0;
    std::size_t i = 0;
    while (i < pieces.size()) {
        const bool spots = isSpotLine(pieces[i]);
        std::size_t end = i + 1;
        while (end < pieces.size() && isSpotLine(pieces[end]) == spots)
            ++end;
        if (!spots) {
            otherLines(pieces.subspan(i, end - i));
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            if (++count > limit) {
                const std::string exit = "*** EXIT @ " + std::to_string(count) + " lines";
                views_.addMemoRBNAll(exit);
                views_.addMemoProto(exit);
                return;
            }
            spotLine(pieces[i].text);
        }
        if (hooks_.spotCue)
            hooks_.spotCue();
    }
}

void RbnReceiver::spotLine(std::string_view text)
{
    if (rbnInfoCapture_) {
        // The answer to a show command ends here: a blank line separates it
        // from the next one in the Infos view.
        views_.append(ViewId::MemoInfo, " ");
        rbnInfoCapture_ = false;
    }
    RbnSpot spot = cutRbnSpot(text);
    views_.addMemoRBNAll(spot.line);
    if (const RbnBand* band = rbnBandOf(spot.kHz)) {
        views_.append(band->view, spot.line);
        if (hooks_.checkCall)
            hooks_.checkCall(spot.line, spot.call, band->label, spot.kHz);
    }
}

// A run of other lines, with the line ends between them as received. Text
// handed out before as unterminated text is not shown again; the show
// command test and the Infos view see whole lines only.
void RbnReceiver::otherLines(std::span<const RbnPiece> run)
{
    const RbnPiece& first = run.front();
    const RbnPiece& last = run.back();
    const char* const runEnd = last.text.data() + last.text.size();

    const char* shownFrom = first.text.data() + first.shown;
    if (first.shown > 0 && first.shown == first.text.size()) {
        // The first line was all shown before: the view goes on with the next.
        shownFrom = run.size() > 1 ? run[1].text.data() : nullptr;
    }
    if (shownFrom)
        views_.addMemoRBNAll(std::string(shownFrom, runEnd));

    // An open piece ends the run; its line comes back whole with a later read.
    const std::size_t wholeCount = last.open ? run.size() - 1 : run.size();
    if (wholeCount == 0)
        return;
    const RbnPiece& lastWhole = run[wholeCount - 1];
    const std::string_view whole(
        first.text.data(), static_cast<std::size_t>(lastWhole.text.data() + lastWhole.text.size() - first.text.data()));
    if (holdsShowCommand(whole))
        rbnInfoCapture_ = true;
    if (rbnInfoCapture_ && !trimmedView(whole).empty())
        views_.append(ViewId::MemoInfo, std::string(trimmedRightView(whole)));
}

}  // namespace korvane
