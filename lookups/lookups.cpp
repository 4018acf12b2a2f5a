/*
 * Turns a click on a line of text into a LookupAction that says what to select, open, send, write
 * or tune, and leaves carrying it out to the caller. A line is first cut into characters, so that
 * columns count code points while the slices remain bytes of the clicked text. doubleClick tries
 * the frequency under the pointer first when tuning is set, and otherwise lets the view choose the
 * handler. The handlers take a word or a reference from the line and build an address or a command
 * from it. Addresses go through isWebAddress and addressSafe and commands through commandSafe
 * before they enter the action.
 */
#include "lookups/lookups.h"

#include <algorithm>
#include <cstdio>

#include "base/percent.h"
#include "base/text.h"
#include "base/utf8.h"
#include "config/settings.h"
#include "spots/bands.h"
#include "window/views.h"

namespace korvane::lookups {

namespace {

constexpr std::string_view kNotConnected = "*** DXC NOT CONNECTED => sh/dx ";
constexpr std::string_view kShowDx = "sh/dx ";
constexpr std::size_t kReferenceLength = 12;

// One character of a UTF-8 line: where it starts, how many bytes it has and
// its code point. A byte that does not begin a valid sequence is one
// character of its own (its code point is the byte).
struct Char {
    std::size_t at;
    std::size_t size;
    char32_t cp;
};

Char decodeAt(std::string_view s, std::size_t i)
{
    const Utf8Char c = decodeUtf8(s, i);
    // The size returned must never be 0: charactersOf advances by it and would loop forever on an
    // invalid byte.
    if (c.size == 0)
        return {i, 1, static_cast<unsigned char>(s[i])};
    return {i, c.size, c.cp};
}

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Characters that end a word: blank, line breaks and every other control
// character (C0, DEL, C1), and the characters the pane shows as blanks.
bool isSeparator(char32_t cp)
{
    return cp < 33 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1;
}

// The clicked line up to its first line break, cut into characters.
std::vector<Char> charactersOf(std::string_view text)
{
    std::vector<Char> out;
    for (std::size_t i = 0; i < text.size();) {
        // Looking at the raw byte is enough, since no byte of a multi-byte UTF-8 character equals
        // CR or LF.
        if (isLineBreak(text[i]))
            break;
        Char c = decodeAt(text, i);
        out.push_back(c);
        i += c.size;
    }
    return out;
}

// Takes characters [from, to) as one piece of the text. The empty case must return first, because
// askFor passes from == chars.size() when nothing follows the frequency, and chars[from] would
// then be out of range.
std::string_view slice(std::string_view text, const std::vector<Char>& chars, std::size_t from, std::size_t to)
{
    if (from >= to)
        return {};
    const std::size_t begin = chars[from].at;
    const std::size_t end = chars[to - 1].at + chars[to - 1].size;
    return text.substr(begin, end - begin);
}

// The word around the clicked character as character indexes [first, last).
struct Span {
    std::size_t first = 0;
    std::size_t last = 0;
};

// Grows the range from the clicked character in both directions until a separator or an end of the
// line. In "DX de K1AB", column 5 is the "e" at index 4, which gives [3, 5), the word "de". A
// click on a separator does not fall back to a neighbouring word.
std::optional<Span> wordAt(const std::vector<Char>& chars, int column)
{
    if (column < 1 || static_cast<std::size_t>(column) > chars.size())
        return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(column) - 1;
    if (isSeparator(chars[at].cp))
        return std::nullopt;
    Span w{at, at + 1};
    while (w.first > 0 && !isSeparator(chars[w.first - 1].cp))
        --w.first;
    while (w.last < chars.size() && !isSeparator(chars[w.last].cp))
        ++w.last;
    return w;
}

// No word: the caret goes to the clicked column, at most just past the end
// of the line.
Selection nothingSelected(const ClickedLine& click, std::size_t lineLength)
{
    // In a line of 10 characters, column 40 becomes 11, and column 0 becomes 1.
    const long end = static_cast<long>(lineLength) + 1;
    const long at = click.column < 1 ? 1 : (click.column > end ? end : click.column);
    return {click.line, static_cast<int>(at), 0};
}

// An address, or nothing when it is not a web page.
void addAddress(LookupAction& a, std::string_view address)
{
    // An address that fails the check is dropped without a notice. The action still carries its
    // selection.
    if (isWebAddress(address))
        a.open.push_back(addressSafe(address));
}

// The base is joined as given, so it must bring its own scheme. The taken text is encoded, so a
// slash in a reference cannot become part of the path: "DL/AB-001" is sent as "DL%2FAB-001".
LookupAction openPage(const TakenText& taken, const std::string& base, std::string_view path)
{
    LookupAction a;
    a.selection = taken.selection;
    addAddress(a, base + std::string(path) + percentEncoded(taken.text));
    return a;
}

}  // namespace

LookupSettings lookupSettingsFrom(const MainSettings& s)
{
    // The values are matched to the members of LookupSettings by position. They are all strings,
    // so a changed order on one side would compile and mix them up. tuning is not given here and
    // stays false until the caller sets it.
    return {s.ctyinfo,   s.myloc,   s.locator,     s.circles,    s.miles,     s.refresh,
            s.lookupurl, s.iotaurl, s.sotainfourl, s.gmainfourl, s.sotamapurl};
}

LookupKind lookupKindOf(ViewId view)
{
    switch (view) {
    case ViewId::MemoDX:
    case ViewId::Memo2200m:
    case ViewId::Memo160m:
    case ViewId::Memo80m:
    case ViewId::Memo60m:
    case ViewId::Memo40m:
    case ViewId::Memo30m:
    case ViewId::Memo20m:
    case ViewId::Memo17m:
    case ViewId::Memo15m:
    case ViewId::Memo12m:
    case ViewId::Memo10m:
    case ViewId::MemoDigi:
        return LookupKind::CallInfo;
    case ViewId::MemoInfo:
        return LookupKind::CallLookup;
    case ViewId::MemoIOTA:
        return LookupKind::IotaSearch;
    case ViewId::MemoSOTA:
        return LookupKind::SotaInfo;
    case ViewId::MemoGMA:
        return LookupKind::GmaInfo;
    case ViewId::MemoSOTAwatch:
        return LookupKind::SotaWatch;
    // A view not listed above has no lookup, though doubleClick may still tune from it.
    default:
        return LookupKind::None;
    }
}

TakenText selectedWord(const ClickedLine& click)
{
    const auto chars = charactersOf(click.text);
    const auto w = wordAt(chars, click.column);
    if (!w)
        return {"", nothingSelected(click, chars.size())};
    return {std::string(slice(click.text, chars, w->first, w->last)),
            {click.line, static_cast<int>(w->first) + 1, static_cast<int>(w->last - w->first)}};
}

TakenText selectedReference(const ClickedLine& click, bool upperCase)
{
    const auto chars = charactersOf(click.text);
    const auto w = wordAt(chars, click.column);
    if (!w)
        return {"", nothingSelected(click, chars.size())};
    // The user sees twelve characters from the word's start, but never the
    // next line; the text is the first word in them.
    const std::size_t shown = std::min(kReferenceLength, chars.size() - w->first);
    // The selection and the text can differ in length. For a click on the reference in "DL/AB-001
    // x", shown is 11, the whole line, while taken is 9, the reference alone. A word longer than
    // twelve characters is cut to twelve in both.
    const std::size_t taken = std::min(shown, w->last - w->first);
    std::string text(slice(click.text, chars, w->first, w->first + taken));
    if (upperCase)
        upperCaseInPlace(text);
    return {std::move(text), {click.line, static_cast<int>(w->first) + 1, static_cast<int>(shown)}};
}

LookupAction DoubleClickChecks(std::string_view call, const LookupSettings& s)
{
    LookupAction a;
    // ctyinfo holds no scheme, unlike the other base addresses, so it is put in front here.
    addAddress(a, "http://" + s.ctyinfo + "?call=" + percentEncoded(call) + "&loc=" + percentEncoded(s.myloc));
    return a;
}

LookupAction clickCallView(const ClickedLine& click, const LookupSettings& s)
{
    const TakenText taken = selectedWord(click);
    LookupAction a = DoubleClickChecks(taken.text, s);
    // DoubleClickChecks knows only the call, not where it was clicked, so the selection is added
    // afterwards.
    a.selection = taken.selection;
    return a;
}

LookupAction clickInfoView(const ClickedLine& click, const LookupSettings& s)
{
    return openPage(selectedWord(click), s.lookupurl, "/db/");
}

LookupAction clickIotaView(const ClickedLine& click, const LookupSettings& s)
{
    return openPage(selectedReference(click), s.iotaurl, "/info/search.php?q=");
}

LookupAction clickSotaView(const ClickedLine& click, const LookupSettings& s)
{
    return openPage(selectedReference(click), s.sotainfourl, "/data/sotainfo.php?id=");
}

LookupAction clickGmaView(const ClickedLine& click, const LookupSettings& s)
{
    return openPage(selectedReference(click), s.gmainfourl, "/gmainfo.php?id=");
}

LookupAction clickSotaWatchView(const ClickedLine& click, const LookupSettings& s, Connections up)
{
    // The letter case is kept at first, because a call is sent as it is shown. Only a reference is
    // upper-cased below.
    TakenText taken = selectedReference(click, false);
    // The hyphen tells the two apart: "DL/AB-001" is a reference, "DL1ABC/P" is a call.
    if (contains(taken.text, "-")) {
        upperCaseInPlace(taken.text);
        return openPage(taken, s.sotainfourl, "/data/sotainfo.php?id=");
    }
    // A call, sent as shown over both connections; a connection that is down
    // gets a notice instead.
    LookupAction a;
    a.selection = taken.selection;
    // Cut before CR LF is appended, so the command holds just that one line end.
    const std::string call(commandSafe(taken.text));
    const std::string command = std::string(kShowDx) + call + "\r\n";
    const std::string notice = std::string(kNotConnected) + call;
    // The two connections are judged separately. With one down, the other still gets the command;
    // with both down, the notice is written twice.
    if (up.cluster)
        a.toCluster.push_back(command);
    else
        a.notices.push_back({ViewId::MemoSOTAwatch, notice});
    if (up.rbn)
        a.toRbn.push_back(command);
    else
        a.notices.push_back({ViewId::MemoSOTAwatch, notice});
    return a;
}

std::optional<FrequencyUnit> frequencyUnitOf(ViewId view)
{
    switch (view) {
    case ViewId::MemoSOTAwatch:
    case ViewId::MemoGMAwatch:
        return FrequencyUnit::MHz;
    case ViewId::MemoProto:
    case ViewId::MemoWWV:
    case ViewId::MemoWCY:
    case ViewId::MemoALL:
        return std::nullopt;
    // A view not named above is read as kHz, so a new view without spot lines has to be added to
    // the nullopt cases.
    default:
        return FrequencyUnit::KHz;
    }
}

std::optional<std::int64_t> spotFrequencyOf(std::string_view word, FrequencyUnit unit)
{
    // A point between digits: "14025.0", "7.032".
    const std::size_t point = word.find_first_of(".,");
    // The point or comma needs a character on both sides, so "14025", ".5" and "14025." are
    // refused before any parsing.
    if (point == std::string_view::npos || point == 0 || point + 1 >= word.size())
        return std::nullopt;
    auto inBand = [word](FrequencyUnit u) -> std::optional<std::int64_t> {
        const std::optional<std::int64_t> hz = parseFrequencyHz(word, u);
        if (hz && tuningBandOf(*hz))
            return hz;
        return std::nullopt;
    };
    // The view's own unit is tried first and wins when both readings lie in a band. In an MHz view
    // "7032.0" reads as 7,032,000,000 Hz and then as 7,032,000 Hz.
    if (const auto hz = inBand(unit))
        return hz;
    // The web feeds write some frequencies in kHz ("7032.0").
    if (unit == FrequencyUnit::MHz)
        return inBand(FrequencyUnit::KHz);
    return std::nullopt;
}

namespace {

// The frequency word of characters [first, last) of the clicked line, with
// the spot's comment: the rest of the line after it, in kHz views without the
// word after the frequency, the spotted call (whose "/AM" or "UP0L" is no
// mode or split); in the web feeds' lines the mode follows the frequency.
std::optional<TuneAsk> askFor(const ClickedLine& click, const std::vector<Char>& chars, const Span& w,
                              FrequencyUnit unit)
{
    const std::optional<std::int64_t> hz = spotFrequencyOf(slice(click.text, chars, w.first, w.last), unit);
    if (!hz)
        return std::nullopt;
    std::size_t from = w.last;
    // Skips the blanks after the frequency, then the call: "14025.0 K1AB CW up 1" leaves "CW up
    // 1". Both loops stop at the end of the line, and the comment is then empty.
    if (unit == FrequencyUnit::KHz) {
        while (from < chars.size() && isSeparator(chars[from].cp))
            ++from;
        while (from < chars.size() && !isSeparator(chars[from].cp))
            ++from;
    }
    return TuneAsk{*hz, std::string(trimmedView(slice(click.text, chars, from, chars.size())))};
}

}  // namespace

std::optional<TuneAsk> frequencyClicked(ViewId view, const ClickedLine& click)
{
    const std::optional<FrequencyUnit> unit = frequencyUnitOf(view);
    if (!unit)
        return std::nullopt;
    const auto chars = charactersOf(click.text);
    const auto w = wordAt(chars, click.column);
    if (!w)
        return std::nullopt;
    return askFor(click, chars, *w, *unit);
}

std::optional<TuneAsk> lineFrequency(ViewId view, const ClickedLine& click)
{
    // The word under the pointer goes first, so on a line with two frequencies the one pointed at
    // is taken.
    if (auto ask = frequencyClicked(view, click))
        return ask;
    const std::optional<FrequencyUnit> unit = frequencyUnitOf(view);
    if (!unit)
        return std::nullopt;
    const auto chars = charactersOf(click.text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (isSeparator(chars[i].cp))
            continue;
        // wordAt cannot come back empty here: the column lies within the line and the character
        // was just found not to be a separator.
        const Span w = *wordAt(chars, static_cast<int>(i) + 1);
        if (auto ask = askFor(click, chars, w, *unit))
            return ask;
        // w.last is the separator after the word or the end of the line. The loop's own increment
        // steps past it, so each word is tried once.
        i = w.last;
    }
    return std::nullopt;
}

std::optional<LookupAction> doubleClick(ViewId view, const ClickedLine& click, const LookupSettings& s, Connections up)
{
    // A word that is no frequency falls through to the view's lookup, so setting the radio takes
    // no lookup away from calls and references.
    if (s.tuning)
        if (std::optional<TuneAsk> ask = frequencyClicked(view, click)) {
            LookupAction a;
            // selectedWord finds its word through the same wordAt and column as frequencyClicked,
            // so what is selected is the frequency being tuned.
            a.selection = selectedWord(click).selection;
            a.tune = std::move(ask);
            return a;
        }
    switch (lookupKindOf(view)) {
    case LookupKind::CallInfo:
        return clickCallView(click, s);
    case LookupKind::CallLookup:
        return clickInfoView(click, s);
    case LookupKind::IotaSearch:
        return clickIotaView(click, s);
    case LookupKind::SotaInfo:
        return clickSotaView(click, s);
    case LookupKind::GmaInfo:
        return clickGmaView(click, s);
    case LookupKind::SotaWatch:
        return clickSotaWatchView(click, s, up);
    case LookupKind::None:
        break;
    }
    return std::nullopt;
}

std::optional<LookupAction> doubleClickOnLines(ViewId view, const LineStore& texts, int line, int column,
                                               const LookupSettings& s, Connections up)
{
    // The line number handed on counts over all texts, not within the one that holds the line, so
    // the selection fits the whole view. The click only refers to the text, so texts must not
    // change during the call.
    return doubleClick(view, {screenLineOf(texts, line), line, column}, s, up);
}

std::optional<LookupAction> doubleClickOnLines(ViewId view, const std::deque<std::string>& texts, int line, int column,
                                               const LookupSettings& s, Connections up)
{
    return doubleClick(view, {screenLineOf(texts, line), line, column}, s, up);
}

std::optional<ClickOption> parseClickOption(std::string_view option)
{
    // Split from the right: in "MemoDX:3:15" second is 8 and first is 6. Refusing second == 0
    // keeps second - 1 from wrapping around to a search of the whole string.
    const std::size_t second = option.rfind(':');
    if (second == std::string_view::npos || second == 0)
        return std::nullopt;
    const std::size_t first = option.rfind(':', second - 1);
    if (first == std::string_view::npos)
        return std::nullopt;
    ClickOption out{};
    const auto line = parseInt32(option.substr(first + 1, second - first - 1));
    const auto column = parseInt32(option.substr(second + 1));
    // viewByName also fills in out.view. Once both numbers have parsed, neither is empty, so the
    // look at their first characters below stays inside the option.
    if (!viewByName(option.substr(0, first), out.view) || !line || !column || *line < 1 || *column < 1)
        return std::nullopt;
    // A sign is no part of a position.
    if (option[first + 1] == '+' || option[second + 1] == '+')
        return std::nullopt;
    out.line = *line;
    out.column = *column;
    return out;
}

LookupAction openSotaMap(const LookupSettings& s)
{
    LookupAction a;
    // Each station value is encoded by itself, so an "&" or "=" in a setting stays part of its
    // value and cannot begin another parameter.
    addAddress(a, s.sotamapurl + "/sotakr/index.php?myloc=" + percentEncoded(s.myloc) +
                      "&l=" + percentEncoded(s.locator) + "&k=" + percentEncoded(s.circles) +
                      "&miles=" + percentEncoded(s.miles) + "&refresh=" + percentEncoded(s.refresh));
    return a;
}

// The conversion has to come first, so that the escapes spell UTF-8: a lone byte E9 becomes C3 A9
// and is sent as "%C3%A9".
std::string percentEncoded(std::string_view value) { return percentEncodedValue(wireToUtf8(value)); }

bool isWebAddress(std::string_view address)
{
    const std::size_t colon = address.find(':');
    // When the colon is the last character, substr starts at the very end and gives an empty
    // string, which fails the comparison. "host:8080" fails as well, since "80" follows its colon.
    if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//")
        return false;
    const std::string scheme = lowerCased(address.substr(0, colon));
    return scheme == "http" || scheme == "https";
}

std::string addressSafe(std::string_view address)
{
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c <= ' ' || c == 0x7F) {
            appendPercentEscape(out, c);
        } else if (isUtf8C1ControlAt(address, i)) {
            // A C1 control takes two bytes and both are escaped here. The ++i consumes the second
            // one, which the next pass would otherwise treat as a byte of its own. "%" is copied
            // as it is, so escapes already in the address are not encoded twice.
            appendPercentEscape(out, c);
            appendPercentEscape(out, static_cast<unsigned char>(address[++i]));
        } else {
            out += address[i];
        }
    }
    return out;
}

std::string_view commandSafe(std::string_view text)
{
    // Bytes of multi-byte characters are all 0x80 and above and never look
    // like C0 controls or DEL; C1 controls are the two-byte forms C2 80..9F.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The result is a view into the argument, so the caller's string has to outlive it.
        if (c < 32 || c == 0x7F)
            return text.substr(0, i);
        if (isUtf8C1ControlAt(text, i))
            return text.substr(0, i);
    }
    return text;
}

std::string_view screenLineOf(std::string_view text, int n)
{
    if (n < 1)
        return {};
    std::size_t start = 0;
    for (int line = 1;; ++line) {
        std::size_t end = start;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        if (line == n)
            return text.substr(start, end - start);
        if (end == text.size())
            return {};
        // Steps over the break, taking CR LF as one. In "a\r\nb" the first line ends at 1 and the
        // second starts at 3. A text that ends in a break has an empty last line after it.
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

namespace {

template <typename Texts> std::string_view screenLineOfTexts(const Texts& texts, int n)
{
    if (n < 1)
        return {};
    std::size_t before = 0;
    for (std::string_view t : texts) {
        const std::size_t lines = SpotView::screenLines(t);
        if (static_cast<std::size_t>(n) <= before + lines)
            return screenLineOf(t, static_cast<int>(static_cast<std::size_t>(n) - before));
        before += lines;
    }
    return {};
}

}  // namespace

std::string_view screenLineOf(const LineStore& texts, int n) { return screenLineOfTexts(texts, n); }

std::string_view screenLineOf(const std::deque<std::string>& texts, int n) { return screenLineOfTexts(texts, n); }

int columnAt(std::string_view line, int utf16Index)
{
    const auto chars = charactersOf(line);
    int units = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // units is the position just past character i, so both halves of a surrogate pair lead to
        // the same column. With a character beyond U+FFFF followed by "A", positions 0 and 1 give
        // column 1 and position 2 gives column 2.
        units += chars[i].cp > 0xFFFF ? 2 : 1;
        if (utf16Index < units)
            return static_cast<int>(i) + 1;
    }
    return static_cast<int>(chars.size()) + 1;
}

int utf16Index(std::string_view line, int column)
{
    const auto chars = charactersOf(line);
    int units = 0;
    // Adds up only the characters before the column. In that same example column 2 starts at 2,
    // and a column below 1 gives 0.
    for (std::size_t i = 0; i < chars.size() && static_cast<int>(i) + 1 < column; ++i)
        units += chars[i].cp > 0xFFFF ? 2 : 1;
    return units;
}

namespace {

// A text for test output, with control characters shown as \r, \n or \xNN.
std::string quoted(std::string_view t)
{
    std::string out = "\"";
    for (char ch : t) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for c <
        // 32. The cast keeps multi-byte characters readable in the output.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\n') {
            out += "\\n";
        } else if (c < 32 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Selection& s)
{
    return os << "{line " << s.line << ", start " << s.start << ", length " << s.length << "}";
}

std::ostream& operator<<(std::ostream& os, const LookupAction& a)
{
    os << "{selection ";
    if (a.selection)
        os << *a.selection;
    else
        os << "none";
    auto list = [&os](const char* name, const std::vector<std::string>& v) {
        os << ", " << name << " [";
        for (std::size_t i = 0; i < v.size(); ++i)
            os << (i ? ", " : "") << quoted(v[i]);
        os << "]";
    };
    list("open", a.open);
    list("cluster", a.toCluster);
    list("rbn", a.toRbn);
    os << ", notices [";
    for (std::size_t i = 0; i < a.notices.size(); ++i)
        os << (i ? ", " : "") << viewSpec(a.notices[i].view).name << ": " << quoted(a.notices[i].text);
    os << "]";
    // A missing tune request prints nothing, whereas a missing selection prints "none".
    if (a.tune)
        os << ", tune " << *a.tune;
    return os << "}";
}

std::ostream& operator<<(std::ostream& os, const TuneAsk& t)
{
    return os << "{" << t.hz << " Hz, " << quoted(t.comment) << "}";
}

}  // namespace korvane::lookups
