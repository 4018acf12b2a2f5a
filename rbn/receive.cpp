#include "rbn/receive.h"

#include <algorithm>

#include "base/text.h"
#include "spots/bands.h"

namespace korvane {

namespace {

constexpr std::size_t kSpotLineMax = 120;
constexpr std::size_t kCallMax = 11;
constexpr std::string_view kSpotHead = "DX de";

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
// spot line. Other unterminated text (a prompt) is shown at once.
bool mayBecomeSpotLine(std::string_view text)
{
    return text.size() >= kSpotHead.size() ? startsWith(text, kSpotHead) : startsWith(kSpotHead, text);
}

// How many bytes at the end of text begin a UTF-8 character whose rest has
// not arrived: a lead byte followed by fewer continuation bytes than it
// announces. Shown alone they would read as Windows-1252.
std::size_t incompleteUtf8Tail(std::string_view text)
{
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
        const auto c = static_cast<unsigned char>(text[text.size() - n]);
        if ((c & 0xC0) == 0x80)
            continue;
        std::size_t length = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4;
        return length > n ? n : 0;
    }
    return 0;
}

}  // namespace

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

RbnReceiver::RbnReceiver(ViewModel& views, const MainSettings& settings, const AlertConfig& alertConfig,
                         Alerter& alerter)
    : views_(views), settings_(settings), alertConfig_(alertConfig), alerter_(alerter),
      lines_(mayBecomeSpotLine, LineAssembler::ShownTail::Remember)
{
}

// Every line is classified by itself: a line beginning "DX de" is a spot
// line, any other line is shown as it is. The flood limit counts the spot
// lines of one read; past it the rest of the read is dropped. The spot cue
// sounds once after each run of spot lines handled to its end.
void RbnReceiver::onRbnText(std::string_view received)
{
    if (received.empty())
        return;
    const std::string_view text = lines_.take(received);
    if (lines_.runCut())
        views_.addMemoProto(std::string(LineAssembler::kRunCutTrace));
    const std::size_t handed = lines_.shownBefore();
    const std::size_t held = handed > 0 ? heldBack_ : 0;
    heldBack_ = 0;
    const std::int32_t limit = settings_.rbndxflood;
    std::int64_t count = 0;
    bool inSpotRun = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t e = findLineEnd(text, i);
        const bool ended = e != std::string_view::npos;
        if (!ended)
            e = text.size();
        const std::string_view line = text.substr(i, e - i);
        if (startsWith(line, kSpotHead)) {
            inSpotRun = true;
            if (++count > limit) {
                const std::string exit = "*** EXIT @ " + std::to_string(count) + " lines";
                views_.addMemoRBNAll(exit);
                views_.addMemoProto(exit);
                return;
            }
            spotLine(line);
        } else {
            if (inSpotRun)
                spotCue();
            inSpotRun = false;
            // Unterminated text the assembler does not keep (past its bound)
            // is handled as a whole line.
            otherLine(line, i == 0 ? handed : 0, i == 0 ? held : 0, ended || !lines_.pendingShown());
        }
        if (!ended)
            break;
        i = e + lineEndLength(text, e);
    }
    if (inSpotRun)
        spotCue();
}

void RbnReceiver::spotLine(std::string_view line)
{
    if (rbnInfoCapture_) {
        // The answer to a show command ends here: a blank line separates it
        // from the next one in the Infos view.
        views_.append(ViewId::MemoInfo, " ");
        rbnInfoCapture_ = false;
    }
    const RbnSpot spot = cutRbnSpot(line);
    views_.addMemoRBNAll(spot.line);
    const BandRow* band = bandOf(spot.kHz);
    if (band && band->rbnView) {
        views_.append(*band->rbnView, spot.line);
        alerter_.CheckCalls4Alert(spot.line, spot.call, band->label, AlertSource::Rbn, spot.kHz);
    }
}

// A line shown before its end arrived is completed in place, so MemoRBNAll
// reads the same however the text was cut into reads. The show command test
// and the Infos view see whole lines only.
void RbnReceiver::otherLine(std::string_view line, std::size_t handed, std::size_t held, bool whole)
{
    const SpotView& all = views_.view(ViewId::MemoRBNAll);
    std::string_view rest = line.substr(std::min(handed - std::min(held, handed), line.size()));
    // The start of a character cut off by the end of the read waits for its
    // rest, so the line reads the same however it was cut into reads.
    heldBack_ = whole ? 0 : incompleteUtf8Tail(rest);
    rest.remove_suffix(heldBack_);
    if (handed == 0)
        views_.addMemoRBNAll(std::string(rest));
    else if (rest.empty())
        ;  // only the line end arrived
    else if (openText_ == all.appendedTotal())
        views_.appendToLast(ViewId::MemoRBNAll, std::string(rest));
    else
        // Something else was shown after the start of the line.
        views_.addMemoRBNAll(std::string(rest));
    openText_ = all.appendedTotal();

    if (!whole)
        return;
    if (holdsShowCommand(line))
        rbnInfoCapture_ = true;
    if (rbnInfoCapture_ && !trimmedView(line).empty())
        views_.append(ViewId::MemoInfo, std::string(trimmedRightView(line)));
}

void RbnReceiver::spotCue()
{
    if (alertConfig_.rbn && !alerter_.muteAll() && !alerter_.muteRbn())
        alerter_.play(kSoundDx, false);
}

}  // namespace korvane
