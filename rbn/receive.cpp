#include "rbn/receive.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "spots/bands.h"
#include "spots/frequency.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

constexpr std::size_t kCallMax = 11;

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

// Unterminated text worth waiting for: what is, or may still grow into, a
// spot line. Other unterminated text (a prompt) is shown at once.
bool mayBecomeSpotLine(std::string_view text)
{
    return text.size() >= kSpotHead.size() ? startsWith(text, kSpotHead) : startsWith(kSpotHead, text);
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
    spot.afterCall = i;

    spot.kHz = kHzOf(spot.freqText);
    return spot;
}

namespace {

// A whole number of at most four digits with an optional sign, as skimmers
// write SNR and speed.
std::optional<int> smallNumber(std::string_view word)
{
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.empty() || word.size() > 4)
        return std::nullopt;
    int n = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// The time at the end of a spot line: four digits and a Z.
bool isSpotTime(std::string_view word)
{
    return word.size() == 5 && (word[4] == 'Z' || word[4] == 'z') && smallNumber(word.substr(0, 4)).has_value();
}

}  // namespace

RbnDetails rbnDetails(const RbnSpot& spot)
{
    RbnDetails details;
    const std::string_view line = spot.line;
    std::size_t i = std::min(spot.afterCall, line.size());
    std::size_t commentBegin = std::string_view::npos;
    std::size_t commentEnd = i;
    std::string_view previous;
    while (true) {
        const std::string_view word = nextWord(line, i);
        if (word.empty())
            break;
        const std::size_t at = i - word.size();
        if (isSpotTime(word) && trimmedView(line.substr(i)).empty())
            break;
        if (commentBegin == std::string_view::npos)
            commentBegin = at;
        commentEnd = i;
        if ((word == "dB" || word == "DB" || word == "db") && !details.snrDb)
            details.snrDb = smallNumber(previous);
        else if ((word == "WPM" || word == "wpm") && !details.wpm)
            details.wpm = smallNumber(previous);
        previous = word;
    }
    if (commentBegin != std::string_view::npos)
        details.comment = line.substr(commentBegin, commentEnd - commentBegin);
    return details;
}

RbnReceiver::RbnReceiver(ViewModel& views, const std::int32_t& floodLimit, const AlertConfig& alertConfig,
                         Alerter& alerter)
    : views_(views), floodLimit_(floodLimit), alertConfig_(alertConfig), alerter_(alerter),
      lines_(mayBecomeSpotLine, LineAssembler::ShownTail::Remember)
{
}

// Every line is classified by itself: a line beginning "DX de" is a spot
// line, any other line is shown as it is. The flood limit counts the spot
// lines of one read; past it the rest of the read is dropped. The spot cue
// sounds once after each run of spot lines handled to its end.
void RbnReceiver::receive(std::string_view received)
{
    if (received.empty())
        return;
    const std::string_view text = lines_.take(received);
    if (lines_.runCut())
        views_.addMemoProto(std::string(LineAssembler::kRunCutTrace));
    const std::size_t handed = lines_.shownBefore();
    const std::size_t held = handed > 0 ? heldBack_ : 0;
    heldBack_ = 0;
    const std::int32_t limit = floodLimit_;
    std::int64_t count = 0;
    bool inSpotRun = false;
    LineSplitter lines(text);
    while (const auto line = lines.next()) {
        if (startsWith(line->text, kSpotHead)) {
            inSpotRun = true;
            if (++count > limit) {
                const std::string exit = "*** EXIT @ " + std::to_string(count) + " lines";
                views_.addMemoRBNAll(exit);
                views_.addMemoProto(exit);
                return;
            }
            spotLine(line->text);
        } else {
            if (inSpotRun)
                spotCue();
            inSpotRun = false;
            // Unterminated text the assembler does not keep (past its bound)
            // is handled as a whole line.
            const bool first = line->at == 0;
            otherLine(line->text, first ? handed : 0, first ? held : 0, line->ended() || !lines_.pendingShown());
        }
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
    if (sink_) {
        const RbnDetails details = rbnDetails(spot);
        SpotEvent event;
        event.source = SpotSource::Rbn;
        event.call = spot.call;
        event.spotter = spotterOf(spot.line);
        event.hz = parseFrequencyHz(spot.freqText, FrequencyUnit::KHz).value_or(0);
        event.comment = details.comment;
        event.line = spot.line;
        event.snrDb = details.snrDb;
        event.wpm = details.wpm;
        sink_->spotted(event);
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
    captureInfo(views_, rbnInfoCapture_, line);
}

void RbnReceiver::spotCue()
{
    if (alertConfig_.rbn && !alerter_.muteAll() && !alerter_.muteRbn())
        alerter_.play(kSoundDx, false);
}

}  // namespace korvane
