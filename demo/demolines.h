#pragma once

// The lines of the demo feed: the column layouts of cluster, RBN and show/dx
// lines, the web spots, and a maker that mixes recorded lines with made-up ones.
// Standard C++ only; the same seed gives the same lines on every platform.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::demo {

// splitmix64: small and fully defined, unlike the standard distributions,
// whose results differ between library implementations.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // 0 .. n-1; 0 when n <= 0.
    int below(int n);
    // lo .. hi, both included.
    int between(int lo, int hi);
    bool chance(int percent);
    template <class T> const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::uint64_t state_;
};

// Seconds since 1970-01-01 00:00 UTC.
using UtcSeconds = std::int64_t;

// 2026-12-16 18:29:00 UTC: the clock of a run with a fixed seed starts here.
constexpr UtcSeconds kDemoEpoch = 1797445740;

std::string hhmm(UtcSeconds t);          // "1829"
std::string clusterDate(UtcSeconds t);   // "16-Dec-2026", day without padding
std::string clusterDate2(UtcSeconds t);  // "16-Dec-2026", " 1-Dec-2026": day in two columns
std::string isoTime(UtcSeconds t);       // "2026-12-16T18:29:00"
std::string compactDate(UtcSeconds t);   // "20261216"

// "DX de SPOTTER:   FREQ  CALL         COMMENT                        HHMMZ":
// the spotter with its colon in columns 7-16, the frequency right-aligned in
// 17-24, the call in 27-38, the comment in 40-69 and the time in 71-75.
std::string clusterSpotLine(std::string_view spotter, std::string_view freqKHz, std::string_view call,
                            std::string_view comment, std::string_view time);

// "DX de KM3T-2-#:  14100.0  CS3B           CW    24 dB  22 WPM  CQ      1838Z":
// columns as for the cluster up to the call (27-41), then mode, signal,
// speed (WPM, BPS for RTTY), the kind of call and the time in 71-75.
std::string rbnSpotLine(std::string_view skimmer, std::string_view freqKHz, std::string_view call,
                        std::string_view mode, int db, int speed, std::string_view kind, std::string_view time);

// One line of a show/dx answer: "   7029.0 PP5KP       21-Apr-2026 0124Z CQ BSB    <PU2TJQ>",
// 77 columns, the spotter right-aligned at the end.
std::string showDxLine(std::string_view freqKHz, std::string_view call, UtcSeconds t, std::string_view comment,
                       std::string_view spotter);

// Frequency in kHz with one decimal, as the cluster prints it.
std::string kHzText(int tenthsOfKHz);

struct ClusterSpot {
    std::string spotter;
    std::string freq;  // kHz, one decimal
    std::string call;
    std::string comment;
};

struct SotaSpot {
    int id = 0;
    UtcSeconds time = 0;
    std::string spotter;
    std::string activator;
    std::string activatorName;
    std::string association;  // "G"
    std::string summit;       // "LD-001"
    std::string summitDetails;
    std::string freqMHz;  // "14.062"
    std::string mode;
    std::string comments;
};

struct GmaSpot {
    UtcSeconds time = 0;
    std::string spotter;
    std::string activator;
    std::string comment;  // never holds a double quote
    std::string reference;
    std::string freqMHz;
    std::string mode;
    std::string band;  // "20m"
};

// The SOTA spots as the public SOTA web API gives them: a JSON array, in the
// order given (newest first).
std::string sotaJson(const std::vector<SotaSpot>& newestFirst);
// The GMA spot file: two header lines, then one spot a line (newest first):
// date,time,spotter,activator,"comment",reference,frequency,mode,band
std::string gmaCsv(const std::vector<GmaSpot>& newestFirst, UtcSeconds now);

// The embedded recordings, one line each, without line ends.
const std::vector<std::string>& recordedClusterSpots();
const std::vector<std::string>& recordedRbnSpots();
const std::vector<std::string>& recordedBulletins();
const std::vector<std::string>& recordedAnnouncements();

// The calls the example alert configuration watches; the feed spots them now and then.
const std::vector<std::string>& watchedCalls();

class LineMaker {
public:
    explicit LineMaker(std::uint64_t seed);

    // The next streamed text of the cluster node at time t: mostly spot lines,
    // now and then an announcement or a WWV or WCY bulletin. No line end.
    std::string clusterItem(UtcSeconds t);
    // A made-up cluster spot; the kinds come from a shuffled deck so that every
    // award and mode category shows up within a few dozen spots.
    ClusterSpot clusterSpot();
    // The next RBN spot line at time t (160 m to 6 m): now and then a station
    // heard lately again, from another skimmer. No line end.
    std::string rbnLine(UtcSeconds t);
    // Answer lines of "sh/dx": n spots, all of `call` when it is not empty, newest first.
    std::vector<std::string> showDx(int n, std::string_view call, UtcSeconds t);

    SotaSpot sotaSpot(int id, UtcSeconds t);
    GmaSpot gmaSpot(UtcSeconds t);

    std::string call();     // a made-up call
    std::string spotter();  // a made-up call short enough for the spotter column

private:
    std::string withTime(std::string line, UtcSeconds t) const;
    std::string announcement();
    std::string bulletin(UtcSeconds t);
    int dealKind();

    // A station the skimmers heard lately: the RBN reports it again from
    // other skimmers, as it does for a station calling CQ.
    struct Heard {
        std::string call;
        int tenthsOfKHz = 0;
        bool rtty = false;
        int speed = 0;
        std::string kind;
    };

    Random random_;
    std::vector<int> deck_;
    std::vector<Heard> heard_;
};

}  // namespace korvane::demo
