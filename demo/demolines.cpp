/*
 * Generates sample DX cluster and skimmer traffic, plus two web spot feeds, from seeded
 * pseudo-random draws mixed with recorded lines. A LineMaker takes its randomness from one Random,
 * so the seed and the order of calls steer the output, and one extra draw shifts everything after
 * it. A spot starts as a band, a frequency in tenths of a kHz, a call and a comment; separate
 * layout functions then turn such values into fixed-column text, JSON or CSV. Besides the
 * generator, a deck of spot kinds and a short memory of heard stations carry over between calls.
 * Times come from the caller, not from a clock.
 */
#include "demo/demolines.h"

#include <algorithm>
#include <cstdio>

#include "demo_recordings.h"

namespace korvane::demo {

namespace {

// ---- text helpers ----

std::string padRight(std::string_view s, std::size_t width)
{
    std::string out(s);
    // Longer text passes through whole, so a column stays aligned only if the caller cuts the text
    // first or knows that it fits.
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

// Right-aligns text, as the frequency columns need. Like padRight it never shortens: "14074.0" in
// a width of 8 gains one space, while nine characters would push the rest of the line to the
// right.
std::string padLeft(std::string_view s, std::size_t width)
{
    std::string out;
    if (s.size() < width)
        out.assign(width - s.size(), ' ');
    out.append(s);
    return out;
}

// Counts bytes, not characters, and accepts text shorter than width, because substr stops at the
// end.
std::string cut(std::string_view s, std::size_t width) { return std::string(s.substr(0, width)); }

std::string twoDigits(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

struct Civil {
    int year, month, day, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date.
Civil civil(UtcSeconds t)
{
    std::int64_t days = t / 86400;
    std::int64_t secs = t % 86400;
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder. For t =
    // -1 this turns day 0, second -1 into day -1, second 86399, which is 23:59:59 on 31 December
    // 1969.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Moves day 0 from 1970-01-01 to 1 March of year 0. With years that begin in March the leap
    // day comes last, so the month arithmetic below needs no leap year case.
    days += 719468;
    // A 400-year cycle has 146097 days. The subtraction for negative days makes the division round
    // down, so that doe stays within 0 to 146096; day -1 belongs to era -1, not era 0.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365. For 1970-01-01, days is 719468, era 4 and
    // doe 135080, which gives (135080 - 92 + 3 - 0) / 365 = 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counts months from March as 0, using the 153 days that five months from March span.
    // Continuing the example, doy is 306 and mp is (1530 + 2) / 153 = 10, which the next lines
    // turn into day 1 of month 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year:
    // 369 + 1600 + 1 = 1970.
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {
        year, month, day, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60)};
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// ---- bands ----

// Frequencies in tenths of a kHz.
struct Band {
    const char* name;
    // Both ends of each range are included, and low must not exceed high. Some bands, such as 30m,
    // use the same range for CW and phone.
    int cwLow, cwHigh, phoneLow, phoneHigh, ft8;
    bool rbn;  // the RBN reports it (160 m to 6 m)
};

// The order of the entries matters, because bandNamed falls back to index 6. The vector is built
// once and never changes, so references and pointers to its bands stay valid.
const std::vector<Band>& bands()
{
    static const std::vector<Band> b = {
        {"2200m", 1357, 1378, 1357, 1378, 1360, false},
        {"160m", 18100, 18400, 18430, 19900, 18400, true},
        {"80m", 35000, 35700, 36000, 37900, 35730, true},
        {"60m", 53515, 53540, 53540, 53665, 53570, true},
        {"40m", 70000, 70400, 70500, 71950, 70740, true},
        {"30m", 101000, 101300, 101000, 101300, 101360, true},
        {"20m", 140000, 140700, 141010, 143450, 140740, true},
        {"17m", 180680, 180950, 181110, 181650, 181000, true},
        {"15m", 210000, 210700, 211510, 214450, 210740, true},
        {"12m", 248900, 249150, 249310, 249850, 249150, true},
        {"10m", 280000, 280700, 283000, 290000, 280740, true},
        {"6m", 500000, 501000, 501000, 505000, 503130, true},
        {"4m", 700000, 701000, 701500, 702500, 701540, false},
        {"2m", 1440000, 1441500, 1441500, 1444000, 1441740, false},
        {"70cm", 4320000, 4321000, 4321000, 4324000, 4321740, false},
    };
    return b;
}

const Band& bandNamed(std::string_view name)
{
    for (const auto& b : bands())
        if (name == b.name)
            return b;
    // An unknown name quietly becomes 20m, the entry at index 6. Inserting a band above it would
    // change this fallback.
    return bands()[6];
}

// Weighted choice of a band for plain HF spots: 40, 20 and 15 m are busiest.
const Band& hfBand(Random& r)
{
    static const std::vector<const char*> weighted = {"160m", "80m", "80m", "60m", "40m", "40m", "40m",  "30m",
                                                      "30m",  "20m", "20m", "20m", "20m", "17m", "17m",  "15m",
                                                      "15m",  "15m", "12m", "10m", "10m", "6m",  "2200m"};
    // The repeated names are the weights: 20m fills 4 of the 23 places, 40m and 15m three each. A
    // name added here must also be in bands(), or its share goes to 20m.
    return bandNamed(r.pick(weighted));
}

const Band& vhfBand(Random& r)
{
    static const std::vector<const char*> weighted = {"6m", "6m", "4m", "2m", "2m", "70cm"};
    return bandNamed(r.pick(weighted));
}

int within(Random& r, int low, int high)
{
    // Cluster frequencies are mostly round to 100 Hz, often to 500 Hz or 1 kHz.
    int f = r.between(low, high);
    // Rounds down to a whole kHz unless that would leave the range. With low 53515, a draw of
    // 53517 would become 53510 and is therefore kept, while 53528 may become 53520.
    if (r.chance(40) && f - f % 10 >= low)
        f -= f % 10;
    return f;
}

int cwFreq(Random& r, const Band& b) { return within(r, b.cwLow, b.cwHigh); }
int phoneFreq(Random& r, const Band& b)
{
    // Phone spots are round to 1 kHz or 100 Hz; the band edge stays inside.
    const int f = within(r, b.phoneLow, b.phoneHigh);
    // Phone frequencies drop to a whole kHz whenever the band allows it. On 2200m a draw of 1359
    // would round to 1350, below the edge at 1357, so it stays 1359.
    const int round = f - f % 10;
    return round >= b.phoneLow ? round : f;
}

// ---- calls ----

const std::vector<std::string>& prefixes()
{
    static const std::vector<std::string> p = {
        "DL", "DK", "DJ", "G",  "M",  "F",  "I",  "IK", "EA", "OH", "SM", "LA", "OZ", "OK", "OM", "SP",
        "HA", "YO", "LZ", "S5", "9A", "YU", "CT", "EI", "GM", "GW", "ON", "PA", "OE", "HB", "UA", "UR",
        "R",  "RA", "JA", "JH", "VK", "ZL", "K",  "W",  "N",  "KD", "WB", "VE", "VA", "PY", "LU", "CE",
        "CX", "ZS", "5B", "4X", "SV", "TA", "A6", "9M", "YB", "VU", "BY", "HL", "BV", "TF", "OY", "EA8",
        "CU", "IS", "9H", "HI", "KP", "XE", "HK", "OA", "ZP", "V5", "5Z", "E5", "FO", "KH", "VP", "3D",
        "T8", "V7", "ZD", "FR", "D4", "C3", "ES", "YL", "LY", "ER", "4L", "EX", "UN", "VR", "DU", "HS",
    };
    return p;
}

std::string letters(Random& r, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('A' + r.below(26));
    return s;
}

// Appends one digit and then the letters, even when the prefix already ends in a digit: "S5" may
// give "S57AB". A one-character prefix gets at least two letters, so "G" never yields something as
// short as "G4A". With the longest prefixes of three characters a call reaches at most seven.
std::string makeCall(Random& r, const std::string& prefix)
{
    std::string call = prefix;
    call += static_cast<char>('0' + r.below(10));
    const int n = prefix.size() >= 2 ? r.between(1, 3) : r.between(2, 3);
    call += letters(r, n);
    return call;
}

// No name here is longer than eight characters, so with its colon it fits the ten-wide column of
// rbnSpotLine, which does not cut it. A name of ten or more would shift the time out of its place.
const std::vector<std::string>& skimmers()
{
    static const std::vector<std::string> s = {
        "EA5WU-#",  "KM3T-2-#", "K9LC-#",   "W1NT-6-#", "HB9JCB-#", "DJ9IE-#",  "LZ4UX-#",  "F8DGY-#",
        "LZ5DI-#",  "HG0Y-#",   "DK9IP-#",  "W3OA-#",   "N6TV-#",   "W6YX-#",   "DL9GTB-#", "OE9GHV-#",
        "K3PA-1-#", "VE6WZ-#",  "JH7CSU-#", "VK6ANC-#", "OH6BG-#",  "SM6FMB-#", "G4ZFE-#",  "WZ7I-#",
    };
    return s;
}

// ---- comments ----

struct Pair {
    const char* ref;
    const char* text;
};

// Unlike the lists held inside functions, these are built during static initialisation, so code
// that runs before main in another source file can't rely on them.
const std::vector<std::string> kIota = {"EU-005", "EU-015", "EU-156", "OC-123", "AF-004", "NA-066",
                                        "AS-007", "SA-010", "AN-016", "EU-042", "OC-001", "NA-105"};
const std::vector<std::string> kIotaTail = {"", " QSL via bureau", " tnx", " up 1", " Isl.", " cq"};
const std::vector<std::string> kWwff = {"DLFF-0123", "ONFF-0230", "KFF-2989", "GFF-0045",  "SPFF-1234",
                                        "OKFF-1234", "IFF-0048",  "FFF-0411", "EAFF-0152", "OHFF-0401"};
const std::vector<std::string> kRda = {"MO-12", "SP-01", "NO-15", "LO-25", "KR-44", "SV-08", "VO-34"};
const std::vector<std::string> kCota = {"COTA DL-01234", "WCA DL-00512",        "COTA F-00234 Castle",
                                        "WCA I-01177",   "Castle WCA OK-00211", "COTA G-00032"};
// sotaSpot splits ref at the slash into association and summit code, while clusterSpot quotes it
// whole in a comment. A new entry needs exactly that "association/summit" shape.
const std::vector<Pair> kSummits = {
    {"G/LD-001", "Scafell Pike, 978m, 10 Points"},
    {"G/LD-003", "Helvellyn, 950m, 10 Points"},
    {"GW/NW-001", "Yr Wyddfa, 1085m, 10 Points"},
    {"GM/WS-001", "Ben Nevis, 1345m, 10 Points"},
    {"HB/BE-001", "Finsteraarhorn, 4274m, 10 Points"},
    {"DM/BW-001", "Feldberg, 1493m, 10 Points"},
    {"OE/TI-001", "Grossglockner, 3798m, 10 Points"},
    {"W7W/LC-001", "Mount Rainier, 4392m, 10 Points"},
    {"EA2/NV-001", "Mesa de los Tres Reyes, 2438m, 10 Points"},
    {"OK/JC-001", "Plechy, 1378m, 10 Points"},
    {"SP/BZ-001", "Babia Gora, 1725m, 10 Points"},
    {"ON/ON-001", "Signal de Botrange, 694m, 1 Point"},
};
const std::vector<std::string> kGma = {"DA/BW-001", "DA/HE-012", "DM/BW-001", "DA/NS-045", "OE/TI-123", "DA/BY-107"};
const std::vector<std::string> kWlota = {"WLOTA 1234", "LH-0123 lighthouse", "WLOTA 0567", "LH-2202",
                                         "WLOTA 0412 LH-0412"};
const std::vector<std::string> kFt8 = {
    "FT8 -12 dB 1234 Hz", "FT8 -05dB from JO22 2078Hz", "FT8 CQ", "FT4 -09dB 2274Hz", "FT8 tnx", "ft8 -16",
    "FT4 -11 dB 1386 Hz", "FT8  Sent: -04  Rcvd: -02"};
const std::vector<std::string> kTextDigital = {"RTTY", "rtty tnx", "RTTY 599 cq", "PSK31 cq", "PSK63", "JT65 -21"};
const std::vector<std::string> kAurora = {"AURORA JO62>KO85", "Aurora 59A", "AU JO40 55A", "AURORA strong"};
const std::vector<std::string> kEme = {"EME JT65 -22", "EME CW 449", "EME Q65 -19", "EME tnx"};
const std::vector<std::string> kSat = {"SAT AO-91", "SAT SO-50", "SAT RS-44 CW", "AO-73 SAT", "SAT RS-44"};
const std::vector<std::string> kMs = {"MSK144 JO62<>KO85", "MS 26 burns", "MSK144 -03", "MS Geminids"};
const std::vector<std::string> kAlert = {"DXPEDITION", "NEW ONE!!", "ATNO tnx", "dxpedition up 2", "new one tnx"};
// The empty strings are deliberate entries: 2 of the 14 places make a CW spot without a comment.
const std::vector<std::string> kCw = {
    "",         "",        "CW",       "TU 599", "cq up 2",     "UP 1", "CW 12 dB 22 WPM CQ",
    "gud sigs", "tnx QSO", "QSX up 3", "59+ CQ", "Heard in PA", "cq",   "strong sig"};
const std::vector<std::string> kPhone = {"",          "USB",  "LSB",    "5/9 tnx QSO", "59 Ohio",
                                         "good copy", "QRZ?", "USB 73", "tnx fer QSO", "special event"};

const std::vector<std::string> kNames = {"Tom",  "Anna", "Peter", "Klaus", "Maria", "John", "Ewa", "Ian",
                                         "Jose", "Mika", "Dave",  "Lars",  "Eva",   "Paul", "Jan"};

}  // namespace

// ---- Random ----

std::uint64_t Random::next()
{
    // The SplitMix64 generator: the state advances by a fixed odd step and the lines below
    // scramble a copy of it. Overflow is harmless, since unsigned arithmetic wraps by definition.
    // The same seed always yields the same sequence, and seed 0 works like any other.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1. For n of zero or less it returns 0 without advancing the state, which avoids a
// modulo by zero.
int Random::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

// Both ends are included: between(1, 9) is 1 + below(9). A reversed range makes the argument of
// below zero or negative and so returns lo.
int Random::between(int lo, int hi) { return lo + below(hi - lo + 1); }

// below(100) gives 0 to 99, so chance(0) is never true and chance(100) always is; either way a
// draw is used up.
bool Random::chance(int percent) { return below(100) < percent; }

// ---- time texts ----

std::string hhmm(UtcSeconds t)
{
    const Civil c = civil(t);
    return twoDigits(c.hour) + twoDigits(c.minute);
}

std::string clusterDate(UtcSeconds t)
{
    const Civil c = civil(t);
    return std::to_string(c.day) + "-" + kMonths[c.month - 1] + "-" + std::to_string(c.year);
}

// The day has no leading zero, so "5-Jan-2024" is ten characters long and "15-Jan-2024" eleven.
// Padding to eleven keeps the time that follows in showDxLine in a fixed column.
std::string clusterDate2(UtcSeconds t) { return padLeft(clusterDate(t), 11); }

std::string isoTime(UtcSeconds t)
{
    const Civil c = civil(t);
    // The text carries no zone mark; gmaCsv adds " UTC" itself, and sotaJson sends it as it is.
    return std::to_string(c.year) + "-" + twoDigits(c.month) + "-" + twoDigits(c.day) + "T" + twoDigits(c.hour) + ":" +
           twoDigits(c.minute) + ":" + twoDigits(c.second);
}

std::string compactDate(UtcSeconds t)
{
    const Civil c = civil(t);
    return std::to_string(c.year) + twoDigits(c.month) + twoDigits(c.day);
}

// ---- layouts ----

std::string kHzText(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

// The widths add up so that the time starts at index 70 and the 'Z' stands at index 74: 6 + 10 + 8
// + 2 + 12 + 1 + 30 + 1 = 70. withTime depends on this position. Call and comment are cut as well
// as padded, but spotter and frequency are not, so a spotter may have nine characters at most and
// a frequency eight.
std::string clusterSpotLine(std::string_view spotter, std::string_view freqKHz, std::string_view call,
                            std::string_view comment, std::string_view time)
{
    std::string line = "DX de ";
    line += padRight(std::string(spotter) + ":", 10);
    line += padLeft(freqKHz, 8);
    line += "  ";
    line += padRight(cut(call, 12), 12);
    line += ' ';
    line += padRight(cut(comment, 30), 30);
    line += ' ';
    line += time;
    line += 'Z';
    return line;
}

// Uses other columns than clusterSpotLine but reaches the same index 70 for the time: 6 + 10 + 8 +
// 2 + 15 + 4 + 2 + 2 + 5 + 2 + 6 + 8. Nothing is cut here, so each value has to fit its width.
std::string rbnSpotLine(std::string_view skimmer, std::string_view freqKHz, std::string_view call,
                        std::string_view mode, int db, int speed, std::string_view kind, std::string_view time)
{
    std::string line = "DX de ";
    line += padRight(std::string(skimmer) + ":", 10);
    line += padLeft(freqKHz, 8);
    line += "  ";
    line += padRight(call, 15);
    line += padRight(mode, 4);
    line += "  ";
    line += padLeft(std::to_string(db), 2);
    line += " dB  ";
    line += padLeft(std::to_string(speed), 2);
    // Both unit texts are six characters long, which keeps the columns after them in place.
    line += mode == "RTTY" ? " BPS  " : " WPM  ";
    line += padRight(kind, 8);
    line += time;
    line += 'Z';
    return line;
}

std::string showDxLine(std::string_view freqKHz, std::string_view call, UtcSeconds t, std::string_view comment,
                       std::string_view spotter)
{
    std::string line = padLeft(freqKHz, 9);
    line += ' ';
    line += padRight(cut(call, 11), 11);
    line += ' ';
    line += clusterDate2(t);
    line += ' ';
    line += hhmm(t);
    line += "Z ";
    const std::string tag = "<" + std::string(spotter) + ">";
    // Comment and spotter tag share 37 columns, so the closing '>' lines up whatever the length of
    // the spotter. "<DL1ABC>" takes 8 and leaves 29, so a 30-character comment loses its last one.
    // A tag of 37 or more leaves no room and the comment drops out.
    const std::size_t room = tag.size() < 37 ? 37 - tag.size() : 0;
    line += padRight(cut(comment, std::min<std::size_t>(room, 30)), room);
    line += tag;
    return line;
}

// ---- web feeds ----

namespace {

std::string jsonString(std::string_view s)
{
    std::string out = "\"";
    for (const char ch : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
        // control characters. As unsigned it is 195 and is copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

}  // namespace

// Writes the spots in the order given; an empty list gives "[]". Text fields go through
// jsonString, so quotes or control characters in a comment can't break the array.
std::string sotaJson(const std::vector<SotaSpot>& spots)
{
    std::string out = "[";
    bool first = true;
    for (const auto& s : spots) {
        if (!first)
            out += ",";
        first = false;
        out += "{\"id\":" + std::to_string(s.id);
        // Derives a stable user number from the spot id, between 1000 and 9999 for ids that aren't
        // negative: id 12345 gives 1000 + 3345 = 4345.
        out += ",\"userID\":" + std::to_string(1000 + s.id % 9000);
        out += ",\"timeStamp\":" + jsonString(isoTime(s.time));
        out += ",\"comments\":" + jsonString(s.comments);
        out += ",\"callsign\":" + jsonString(s.spotter);
        out += ",\"associationCode\":" + jsonString(s.association);
        out += ",\"summitCode\":" + jsonString(s.summit);
        out += ",\"activatorCallsign\":" + jsonString(s.activator);
        out += ",\"activatorName\":" + jsonString(s.activatorName);
        out += ",\"frequency\":" + jsonString(s.freqMHz);
        out += ",\"mode\":" + jsonString(s.mode);
        out += ",\"summitDetails\":" + jsonString(s.summitDetails);
        out += ",\"highlightColor\":null}";
    }
    out += "]";
    return out;
}

// Puts a title line and a column line before the data. The title promises the newest first, but
// nothing is sorted here, so the caller has to pass the spots in that order.
std::string gmaCsv(const std::vector<GmaSpot>& spots, UtcSeconds now)
{
    std::string out = "GMA spots, newest first, " + isoTime(now) + " UTC\r\n";
    out += "date,time,spotter,activator,comment,reference,frequency,mode,band\r\n";
    for (const auto& s : spots) {
        // Only the comment is quoted, because the comments of gmaSpot can hold commas, as in "S2S,
        // 73". The other fields are written bare, so a comma in one of them would shift the
        // columns after it.
        out += compactDate(s.time) + "," + hhmm(s.time) + "," + s.spotter + "," + s.activator + ",\"" + s.comment +
               "\"," + s.reference + "," + s.freqMHz + "," + s.mode + "," + s.band + "\r\n";
    }
    return out;
}

// ---- recordings ----

namespace {

// Takes the size explicitly because the data is a byte array rather than a terminated string.
// Carriage returns are dropped wherever they stand, and blank lines are skipped, so no caller
// picks an empty line.
std::vector<std::string> splitRecording(const unsigned char* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // Keeps a last line that has no newline after it.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

const std::vector<std::string>& recordedClusterSpots()
{
    // Split on the first call and kept for the rest of the run. sizeof gives the length only while
    // the recording is declared as an array; for a pointer it would be the pointer's size.
    static const auto v = splitRecording(kRecordingClusterSpots, sizeof kRecordingClusterSpots);
    return v;
}

const std::vector<std::string>& recordedRbnSpots()
{
    static const auto v = splitRecording(kRecordingRbnSpots, sizeof kRecordingRbnSpots);
    return v;
}

const std::vector<std::string>& recordedBulletins()
{
    static const auto v = splitRecording(kRecordingBulletins, sizeof kRecordingBulletins);
    return v;
}

const std::vector<std::string>& recordedAnnouncements()
{
    static const auto v = splitRecording(kRecordingAnnouncements, sizeof kRecordingAnnouncements);
    return v;
}

const std::vector<std::string>& watchedCalls()
{
    static const std::vector<std::string> calls = {"3Y0J", "VP8PJ", "FT8WW", "E51DWC", "D68CC"};
    return calls;
}

// ---- LineMaker ----

namespace {

// The values run from 0 without gaps, because dealKind fills its deck by counting up to KindCount.
// A new kind goes before KindCount and needs its own case in clusterSpot, or it falls into the
// default and becomes a VHF spot. PlainCw2 and PlainPhone2 only double the share of plain spots.
enum Kind {
    PlainCw,
    PlainPhone,
    Iota,
    Wwff,
    Rda,
    Cota,
    Sota,
    Gma,
    Wlota,
    Ft8,
    TextDigital,
    Aurora,
    Eme,
    Sat,
    Ms,
    Alert,
    Watched,
    PlainCw2,
    PlainPhone2,
    VhfPlain,
    KindCount
};

}  // namespace

LineMaker::LineMaker(std::uint64_t seed) : random_(seed) {}

std::string LineMaker::call() { return makeCall(random_, random_.pick(prefixes())); }

// A call has at most seven characters, and only those under seven may get a suffix from "-1" to
// "-9", so the result stays within eight. The cut to nine guards the layout: with its colon the
// name must fit ten columns.
std::string LineMaker::spotter()
{
    std::string s = call();
    if (s.size() < 7 && random_.chance(10))
        s += "-" + std::to_string(random_.between(1, 9));
    return cut(s, 9);
}

// Deals the kinds like cards: each of the 20 turns up once before the deck is refilled, so even
// rare kinds show within 20 spots of a fresh deck. Independent draws could leave a kind out for
// much longer. The same kind can still come twice in a row across a refill.
int LineMaker::dealKind()
{
    if (deck_.empty()) {
        for (int k = 0; k < KindCount; ++k)
            deck_.push_back(k);
        // A Fisher-Yates shuffle: position i swaps with one from 0 to i, itself included, which is
        // why below gets i + 1.
        for (std::size_t i = deck_.size() - 1; i > 0; --i)
            std::swap(deck_[i], deck_[static_cast<std::size_t>(random_.below(static_cast<int>(i + 1)))]);
    }
    const int k = deck_.back();
    deck_.pop_back();
    return k;
}

ClusterSpot LineMaker::clusterSpot()
{
    Random& r = random_;
    ClusterSpot s;
    s.spotter = spotter();
    // Spotter and call are drawn before the kind is known. The kinds below may extend the call
    // with "/P" or replace it.
    s.call = call();
    int f = 0;
    switch (dealKind()) {
    case PlainCw:
    case PlainCw2:
        f = cwFreq(r, hfBand(r));
        s.comment = r.pick(kCw);
        break;
    case PlainPhone:
    case PlainPhone2: {
        const Band& b = hfBand(r);
        f = phoneFreq(r, b);
        s.comment = r.pick(kPhone);
        break;
    }
    case Iota:
        f = r.chance(50) ? cwFreq(r, hfBand(r)) : phoneFreq(r, hfBand(r));
        s.comment = (r.chance(50) ? "IOTA " : "") + r.pick(kIota) + r.pick(kIotaTail);
        if (r.chance(30))
            s.call += "/P";
        break;
    case Wwff:
        f = r.chance(50) ? cwFreq(r, hfBand(r)) : phoneFreq(r, hfBand(r));
        s.comment = (r.chance(50) ? "WWFF " : "") + r.pick(kWwff) + (r.chance(40) ? " POTA" : "");
        break;
    case Rda:
        // Draws a new call with a Russian prefix to match the RDA reference. The temporary list
        // lives until the end of the full expression, so the prefix picked from it is still there
        // while makeCall copies it.
        s.call = makeCall(r, r.pick(std::vector<std::string>{"R", "RA", "RK", "UA", "UB", "RN"}));
        f = r.chance(60) ? cwFreq(r, hfBand(r)) : phoneFreq(r, hfBand(r));
        s.comment = "RDA " + r.pick(kRda) + (r.chance(50) ? " tnx" : "");
        break;
    case Cota:
        f = phoneFreq(r, hfBand(r));
        s.comment = r.pick(kCota);
        break;
    case Sota: {
        const Pair& summit = r.pick(kSummits);
        s.call += "/P";
        f = r.chance(60) ? cwFreq(r, bandNamed(r.chance(50) ? "20m" : "40m")) : phoneFreq(r, hfBand(r));
        s.comment = std::string("SOTA ") + summit.ref + (r.chance(50) ? " CW" : "");
        break;
    }
    case Gma:
        s.call += "/P";
        f = r.chance(50) ? cwFreq(r, bandNamed("40m")) : phoneFreq(r, bandNamed("20m"));
        s.comment = "GMA " + r.pick(kGma);
        break;
    case Wlota:
        f = phoneFreq(r, hfBand(r));
        s.comment = r.pick(kWlota);
        break;
    case Ft8: {
        const Band& b = r.chance(80) ? hfBand(r) : vhfBand(r);
        // Starts at the band's FT8 frequency and in 30% of cases adds up to 0.9 kHz, so 20m gives
        // 14074.0 to 14074.9.
        f = b.ft8 + (r.chance(30) ? r.between(0, 9) : 0);
        s.comment = r.pick(kFt8);
        break;
    }
    case TextDigital: {
        const Band& b = hfBand(r);
        // Lies up to 15 kHz above the CW range but never above the band. On 60m the sum can reach
        // 53540 + 150 = 53690 and is held at 53665; on 30m both limits are 101300, so the result
        // is always 10130.0.
        f = std::min(b.cwHigh + r.between(0, 150), b.phoneHigh);
        s.comment = r.pick(kTextDigital);
        break;
    }
    case Aurora: {
        const Band& b = bandNamed(r.chance(50) ? "6m" : "2m");
        f = cwFreq(r, b);
        s.comment = r.pick(kAurora);
        break;
    }
    case Eme: {
        const Band& b = bandNamed(r.chance(60) ? "2m" : "70cm");
        f = b.cwLow + r.between(0, 600);
        s.comment = r.pick(kEme);
        break;
    }
    case Sat:
        f = r.chance(50) ? r.between(1458000, 1459900) : r.between(4351000, 4369000);
        // Rounds down to a whole kHz. The lower limits of both ranges are multiples of ten, so the
        // result can't fall below them.
        f -= f % 10;
        s.comment = r.pick(kSat);
        break;
    case Ms: {
        const Band& b = bandNamed(r.chance(70) ? "2m" : "6m");
        // name is a const char*, so one side has to be a std::string for the text to be compared
        // rather than the addresses.
        f = b.name == std::string("2m") ? 1443600 + r.between(0, 20) : 502800 + r.between(0, 20);
        s.comment = r.pick(kMs);
        break;
    }
    case Alert:
        f = r.chance(50) ? cwFreq(r, hfBand(r)) : phoneFreq(r, hfBand(r));
        s.comment = r.pick(kAlert);
        break;
    case Watched: {
        // The example's watched calls, on bands and modes its rules ask for.
        switch (r.below(5)) {
        case 0:
            s.call = "3Y0J";
            f = r.chance(50) ? cwFreq(r, hfBand(r)) : phoneFreq(r, hfBand(r));
            s.comment = r.chance(50) ? "DXPEDITION Bouvet" : "up 2";
            break;
        case 1:
            s.call = "VP8PJ";
            f = cwFreq(r, bandNamed("20m"));
            s.comment = "CW up 1";
            break;
        case 2:
            s.call = "FT8WW";
            f = bandNamed(r.chance(50) ? "20m" : "17m").ft8;
            s.comment = "FT8 F/H -14 dB";
            break;
        case 3:
            s.call = "E51DWC";
            f = cwFreq(r, bandNamed("80m"));
            s.comment = "CW cq up";
            break;
        default:
            s.call = "D68CC";
            f = phoneFreq(r, bandNamed("20m"));
            s.comment = "SSB 59";
            break;
        }
        break;
    }
    case VhfPlain:
    default: {
        const Band& b = vhfBand(r);
        f = r.chance(50) ? cwFreq(r, b) : phoneFreq(r, b);
        s.comment = r.pick(std::vector<std::string>{"", "JO62>JO31 59", "Es", "tropo 59+", "DM26", "CQ"});
        break;
    }
    }
    // The cases work in tenths of a kHz as integers, and only here does the value become text:
    // 140740 turns into "14074.0".
    s.freq = kHzText(f);
    return s;
}

// Works on its own copy, so the shared recording keeps its original time. A line that is too
// short, or has no 'Z' at index 74, comes back unchanged.
std::string LineMaker::withTime(std::string line, UtcSeconds t) const
{
    // Recorded lines carry the time of their capture in columns 71-74.
    if (line.size() >= 75 && line[74] == 'Z')
        line.replace(70, 4, hhmm(t));
    return line;
}

std::string LineMaker::announcement()
{
    static const std::vector<std::string> texts = {
        "QRV 20m SSB 14.285 in 10 min",  "6m open to EA8 now",
        "Aurora alert, K index 6",       "pse beaming south",
        "tnx for all QSOs today 73",     "contest this weekend pse QRX",
        "FT8 DXpedition on 30m tonight", "anyone copy 3Y0J on 80m?",
        "QRT for today 73 all",
    };
    // A recorded announcement goes out as it is; withTime isn't applied to it.
    if (random_.chance(25))
        return random_.pick(recordedAnnouncements());
    std::string a = "To ALL de " + spotter() + ": " + random_.pick(texts);
    if (random_.chance(30))
        a += "\a\a";
    return a;
}

std::string LineMaker::bulletin(UtcSeconds t)
{
    if (random_.chance(30))
        return random_.pick(recordedBulletins());
    // Only the hour of the time is used: 14:35 gives "<14>".
    const std::string hour = "<" + hhmm(t).substr(0, 2) + ">";
    // These values are drawn before the choice between the WWV and WCY forms, since both use them.
    // With k at most 5, the aurora field of the WCY form says "yes" only for k = 5.
    const int k = random_.between(0, 5);
    const int a = random_.between(3, 30);
    const int sfi = random_.between(70, 220);
    if (random_.chance(50)) {
        static const std::vector<std::string> storms = {"No Storms -> No Storms", "Minor w/G1 -> No Storms",
                                                        "No Storms -> Minor w/G1"};
        return "WWV de " + random_.pick(std::vector<std::string>{"VE7CC", "W0MU", "AE5E"}) + " " + hour +
               ":   SFI=" + std::to_string(sfi) + ", A=" + std::to_string(a) + ", K=" + std::to_string(k) + ", " +
               random_.pick(storms);
    }
    static const std::vector<std::string> activity = {"qui", "eru", "act"};
    return "WCY de DK0WCY-" + std::to_string(random_.between(1, 2)) + " " + hour + " : K=" + std::to_string(k) +
           " expK=" + std::to_string(random_.between(0, 4)) + " A=" + std::to_string(a) +
           " R=" + std::to_string(random_.between(10, 150)) + " SFI=" + std::to_string(sfi) +
           " SA=" + random_.pick(activity) + " GMF=" + random_.pick(activity) + " Au=" + (k >= 5 ? "yes" : "no");
}

std::string LineMaker::clusterItem(UtcSeconds t)
{
    // One roll decides among all the sources: 0 to 5 is an announcement (6%), 6 to 8 a bulletin
    // (3%), 9 to 24 a recorded spot with its time renewed (16%), and the remaining 75% are made
    // up.
    const int roll = random_.below(100);
    if (roll < 6)
        return announcement();
    if (roll < 9)
        return bulletin(t);
    if (roll < 25)
        return withTime(random_.pick(recordedClusterSpots()), t);
    const ClusterSpot s = clusterSpot();
    return clusterSpotLine(s.spotter, s.freq, s.call, s.comment, hhmm(t));
}

std::string LineMaker::rbnLine(UtcSeconds t)
{
    Random& r = random_;
    if (r.chance(12))
        return withTime(r.pick(recordedRbnSpots()), t);
    // About half the made-up lines are a station heard lately, heard again
    // by another skimmer a little off its frequency, so that several
    // skimmers report some stations.
    constexpr std::size_t kHeardKept = 12;
    // The test for an empty memory comes first, so nothing is picked from an empty list when the
    // first line is made.
    if (!heard_.empty() && r.chance(45)) {
        const Heard& h = r.pick(heard_);
        // Call, mode, speed and kind stay as first heard, while skimmer and signal strength are
        // new and the frequency rises by up to 0.3 kHz. The entry itself isn't changed, so repeats
        // don't drift away from the first report.
        return rbnSpotLine(r.pick(skimmers()), kHzText(h.tenthsOfKHz + r.between(0, 3)), h.call, h.rtty ? "RTTY" : "CW",
                           r.between(3, 45), h.speed, h.kind, hhmm(t));
    }
    // Holds pointers into the static table of bands(), so they outlast this call. The bands left
    // here are equally likely, without the weights of hfBand.
    std::vector<const Band*> rbnBands;
    for (const auto& b : bands())
        if (b.rbn)
            rbnBands.push_back(&b);
    const Band& b = *r.pick(rbnBands);
    const bool rtty = r.chance(10) && b.name != std::string("60m");
    std::string call = this->call();
    std::string kind = "CQ";
    if (r.chance(5)) {
        call += "/B";
        kind = "BEACON";
    } else if (r.chance(5)) {
        kind = "DX";
    }
    if (r.chance(2)) {
        // The watched calls reach the RBN views too.
        call = r.chance(50) ? "VP8PJ" : "3Y0J";
    }
    // RTTY goes up to 12 kHz above the CW range, so on 20m it lies between 14070.0 and 14082.0.
    const int f = rtty ? b.cwHigh + r.between(0, 120) : r.between(b.cwLow, b.cwHigh);
    const int speed = rtty ? 45 : r.between(12, 35);
    Heard heard{call, f, rtty, speed, kind};
    // The memory fills to twelve stations, and after that a new one overwrites a random entry. It
    // therefore stays small, and old stations fade out at uneven ages.
    if (heard_.size() < kHeardKept)
        heard_.push_back(heard);
    else
        heard_[static_cast<std::size_t>(r.below(static_cast<int>(kHeardKept)))] = heard;
    return rbnSpotLine(r.pick(skimmers()), kHzText(f), call, rtty ? "RTTY" : "CW", r.between(3, 45), speed, kind,
                       hhmm(t));
}

// Gives n lines, newest first: each is 20 to 240 seconds older than the one before, and even the
// first is older than t. A wanted call replaces only the call, so frequency and comment stay those
// of the drawn spot. With n of zero or less the list is empty.
std::vector<std::string> LineMaker::showDx(int n, std::string_view wanted, UtcSeconds t)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        ClusterSpot s = clusterSpot();
        if (!wanted.empty())
            s.call = std::string(wanted);
        t -= random_.between(20, 240);
        lines.push_back(showDxLine(s.freq, s.call, t, s.comment, s.spotter));
    }
    return lines;
}

SotaSpot LineMaker::sotaSpot(int id, UtcSeconds t)
{
    Random& r = random_;
    static const std::vector<std::pair<const char*, const char*>> cwSsbFm = {
        {"7.032", "CW"},   {"10.118", "CW"},  {"14.062", "CW"},  {"18.086", "CW"},   {"7.118", "SSB"},
        {"14.285", "SSB"}, {"21.285", "SSB"}, {"145.500", "FM"}, {"433.500", "FM"},  {"14.074", "FT8"},
        {"28.400", "SSB"}, {"3.557", "CW"},   {"5.3585", "CW"},  {"144.300", "SSB"},
    };
    static const std::vector<std::string> comments = {
        "QRV now",     "QRT, thanks all",    "CQ CQ", "tnx for the QSOs",        "Spotted by RBNHole",
        "S2S welcome", "QSY to 20m shortly", "",      "weak sigs, pse patience", "pse QRS",
    };
    const Pair& summit = r.pick(kSummits);
    const std::string ref = summit.ref;
    const auto slash = ref.find('/');
    // Frequency and mode are picked as one pair so that they suit each other.
    const auto& fm = r.pick(cwSsbFm);
    SotaSpot s;
    s.id = id;
    s.time = t;
    s.activator = call() + (r.chance(70) ? "/P" : "");
    // In 40% of cases the activator spots itself, so the activator has to be set before this line.
    s.spotter = r.chance(40) ? s.activator : spotter();
    s.activatorName = r.pick(kNames);
    // Splits "G/LD-001" into "G" and "LD-001". Without a slash, npos + 1 would wrap to 0 and both
    // fields would hold the whole reference.
    s.association = ref.substr(0, slash);
    s.summit = ref.substr(slash + 1);
    s.summitDetails = summit.text;
    s.freqMHz = fm.first;
    s.mode = fm.second;
    s.comments = r.pick(comments);
    return s;
}

GmaSpot LineMaker::gmaSpot(UtcSeconds t)
{
    Random& r = random_;
    static const std::vector<std::vector<const char*>> freqs = {
        {"7.032", "CW", "40m"},  {"7.135", "SSB", "40m"}, {"14.062", "CW", "20m"}, {"14.285", "SSB", "20m"},
        {"10.118", "CW", "30m"}, {"3.555", "CW", "80m"},  {"145.500", "FM", "2m"}, {"18.086", "CW", "17m"},
    };
    static const std::vector<std::string> comments = {"QRV now", "CQ GMA", "tnx, QRT", "", "S2S, 73", "QRG +/- QRM"};
    // Each row holds frequency, mode and band in that order and is read by position below, so a
    // row needs all three entries.
    const auto& f = r.pick(freqs);
    GmaSpot s;
    s.time = t;
    s.activator = call() + "/P";
    s.spotter = r.chance(50) ? s.activator : spotter();
    s.comment = r.pick(comments);
    s.reference = r.pick(kGma);
    s.freqMHz = f[0];
    s.mode = f[1];
    s.band = f[2];
    return s;
}

}  // namespace korvane::demo
