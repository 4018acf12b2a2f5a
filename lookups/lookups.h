#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "spots/frequency.h"
#include "window/catalogue.h"
#include "window/linestore.h"

// Double-click lookups and the SOTA map page: the word under the pointer,
// the addresses built from it and the settings, and the "sh/dx" commands of
// the SOTAwatch view. Everything here only computes: the caller shows the
// selection, opens the addresses, sends the commands and writes the notices.
namespace korvane {

struct MainSettings;

namespace lookups {

// The settings a lookup reads. Base addresses (scheme and host) are used as
// given; the station values are encoded into the addresses.
struct LookupSettings {
    std::string ctyinfo;  // host and path of the call information page
    std::string myloc;
    std::string locator;
    std::string circles;
    std::string miles;
    std::string refresh;
    std::string lookupurl;    // call-sign lookup page ("Infos")
    std::string iotaurl;      // IOTA reference search
    std::string sotainfourl;  // SOTA information page
    std::string gmainfourl;   // GMA information page
    std::string sotamapurl;   // SOTA map page
    // Whether the radio is set (rig=): a double click on a spot's frequency
    // then tunes it instead of looking anything up.
    bool tuning = false;
};

LookupSettings lookupSettingsFrom(const MainSettings& s);

// Whether each connection is up.
struct Connections {
    bool cluster = false;
    bool rbn = false;
};

// Where a double click landed. text is the clicked screen line without its
// line break (should it hold one, the line ends there). line and column count
// from 1; a column counts characters (code points of the UTF-8 text, a byte
// that is not valid UTF-8 counting as one) and names the character under
// the pointer.
struct ClickedLine {
    std::string_view text;
    int line = 0;
    int column = 0;
};

// A selection within one screen line: start column counted from 1 in
// characters, length in characters. length 0 selects nothing (the caret
// stays at start).
struct Selection {
    int line = 0;
    int start = 0;
    int length = 0;
    bool operator==(const Selection&) const = default;
};

// The text a double click takes and the selection the user is shown.
struct TakenText {
    std::string text;
    Selection selection;
    bool operator==(const TakenText&) const = default;
};

// A line written into a view without the line cap.
struct Notice {
    ViewId view;
    std::string text;
    bool operator==(const Notice&) const = default;
};

// A spot's frequency to tune the radio to: in Hz, with the spot's comment
// (the text after it on its line, in kHz views after the spotted call), whose
// mode and split words count.
struct TuneAsk {
    std::int64_t hz = 0;
    std::string comment;
    bool operator==(const TuneAsk&) const = default;
};

// What a double click or a menu choice does, to be carried out in this
// order: show the selection (when there is one), open the addresses, send
// each command (complete with its CR LF) to its connection, append the
// notices, tune the radio.
struct LookupAction {
    std::optional<Selection> selection;
    std::vector<std::string> open;
    std::vector<std::string> toCluster;
    std::vector<std::string> toRbn;
    std::vector<Notice> notices;
    std::optional<TuneAsk> tune;
    bool operator==(const LookupAction&) const = default;
};

// What a view does on a double click.
enum class LookupKind {
    None,        // no double-click action
    CallInfo,    // DX, the HF band views and Digital: DoubleClickChecks
    CallLookup,  // Infos: the call-sign lookup page
    IotaSearch,  // IOTA: the IOTA reference search
    SotaInfo,    // SOTA: the SOTA information page
    GmaInfo,     // GMA: the GMA information page
    SotaWatch,   // SOTAwatch: the SOTA page of a reference, "sh/dx" for a call
};
LookupKind lookupKindOf(ViewId view);

// The word under the pointer: the run of characters around the clicked one
// that holds no blank, line break or other control character. Clicking a
// blank, past the end of the line or on a line that does not exist takes
// nothing: an empty text and an empty selection at the clicked column (at
// most one past the line's last character).
TakenText selectedWord(const ClickedLine& click);

// Twelve characters from the start of the word under the pointer, never past
// the end of the clicked line, are selected; the text is their first word,
// upper-cased (ASCII a to z) when upperCase is set.
TakenText selectedReference(const ClickedLine& click, bool upperCase = true);

// The call information page of a call: "http://", ctyinfo, "?call=", the
// call, "&loc=", myloc.
LookupAction DoubleClickChecks(std::string_view call, const LookupSettings& s);

// The handlers of the views with their own page, and the SOTAwatch view.
LookupAction clickCallView(const ClickedLine& click, const LookupSettings& s);  // the thirteen call views
LookupAction clickInfoView(const ClickedLine& click, const LookupSettings& s);
LookupAction clickIotaView(const ClickedLine& click, const LookupSettings& s);
LookupAction clickSotaView(const ClickedLine& click, const LookupSettings& s);
LookupAction clickGmaView(const ClickedLine& click, const LookupSettings& s);
LookupAction clickSotaWatchView(const ClickedLine& click, const LookupSettings& s, Connections up);

// A double click in any view; nullopt for a view without an action (its
// selection is left as the pane made it). With tuning set, a double click
// on a spot's frequency (frequencyClicked) selects it and tunes, in every
// view whose lines hold spots; any other word acts as without the radio.
std::optional<LookupAction> doubleClick(ViewId view, const ClickedLine& click, const LookupSettings& s, Connections up);

// The unit a view's spot lines write frequencies in: MHz in SOTAwatch and
// GMAwatch, kHz in the other views that hold spots (DX, the band, award and
// mode views, Alerts, the RBN views, Infos); nullopt for Proto, the
// bulletins and the announcements.
std::optional<FrequencyUnit> frequencyUnitOf(ViewId view);

// A word as a spot's frequency, in Hz: digits with a decimal point, read in
// unit (in MHz, a value that names no band is read as kHz too), that a band
// holds (tuningBandOf). Whole numbers are times, reports and counts, never
// frequencies.
std::optional<std::int64_t> spotFrequencyOf(std::string_view word, FrequencyUnit unit);

// The frequency word under the pointer in a view that holds spots, with the
// spot's comment; nullopt when the word is none.
std::optional<TuneAsk> frequencyClicked(ViewId view, const ClickedLine& click);
// The frequency of the clicked line, for its context menu: the word under
// the pointer when it is one, else the first frequency word of the line.
std::optional<TuneAsk> lineFrequency(ViewId view, const ClickedLine& click);

// A double click on screen line `line` of a view that holds these texts (a
// SpotView's lines, or texts as it keeps them), at `column` of that line.
std::optional<LookupAction> doubleClickOnLines(ViewId view, const LineStore& texts, int line, int column,
                                               const LookupSettings& s, Connections up);
std::optional<LookupAction> doubleClickOnLines(ViewId view, const std::deque<std::string>& texts, int line, int column,
                                               const LookupSettings& s, Connections up);

// The replay's "VIEW:LINE:COLUMN": a view's component name and two numbers
// counted from 1. nullopt for an unknown view or a number that is not a
// positive decimal.
struct ClickOption {
    ViewId view;
    int line;
    int column;
    bool operator==(const ClickOption&) const = default;
};
std::optional<ClickOption> parseClickOption(std::string_view option);

// Web > SOTAmap: the SOTA map page around the user's own location.
LookupAction openSotaMap(const LookupSettings& s);

// Building blocks, exposed for the tests and the shell.

// A value for a query (or one path segment): RFC 3986 unreserved characters
// (letters, digits, "-", ".", "_", "~") stay, every other byte of its UTF-8
// form becomes %XX. Bytes that are not valid UTF-8 are read as Windows-1252
// first.
std::string percentEncoded(std::string_view value);

// Whether an address is one this program opens: its scheme is http or https
// (letter case aside), followed by "//".
bool isWebAddress(std::string_view address);

// An address as it is opened: every blank and control character (C0, DEL,
// and C1 in its UTF-8 form) percent-encoded, everything else as given, so
// that what the browser gets is one address however the settings read.
std::string addressSafe(std::string_view address);

// Text for a connection: cut before its first control character, so that it
// can only ever be one command.
std::string_view commandSafe(std::string_view text);

// Screen line n (from 1) of a view's texts, each text shown as one or more
// lines (CR LF, a lone CR and a lone LF each end one). Empty when there is
// no such line.
std::string_view screenLineOf(const LineStore& texts, int n);
std::string_view screenLineOf(const std::deque<std::string>& texts, int n);
// Screen line n (from 1) of one text.
std::string_view screenLineOf(std::string_view text, int n);

// Columns and UTF-16 positions within one line, for a toolkit that counts
// text in UTF-16 units (a character beyond U+FFFF takes two). columnAt gives
// the column of the character that holds UTF-16 position index (from 0);
// utf16Index the position (from 0) where column starts. Both stop at the end
// of the line: past it, one more than the last column or the line's UTF-16
// length.
int columnAt(std::string_view line, int utf16Index);
int utf16Index(std::string_view line, int column);

std::ostream& operator<<(std::ostream& os, const Selection& s);
std::ostream& operator<<(std::ostream& os, const LookupAction& a);
std::ostream& operator<<(std::ostream& os, const TuneAsk& t);

}  // namespace lookups
}  // namespace korvane
