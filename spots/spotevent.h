#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "spots/modes.h"

// One spot as every source hands it on once it has been routed: the cluster,
// the RBN and the two web feeds. Whoever wants every spot (the spot board,
// the log's marks) listens at a SpotSink. The texts live only for the call
// and are the bytes as received: not always UTF-8 (wireToUtf8 shows them as
// the views do).
namespace korvane {

enum class SpotSource : std::uint8_t { Cluster, Rbn, Sota, Gma };

// "C", "R", "S" or "G".
constexpr char spotSourceLetter(SpotSource source)
{
    switch (source) {
    case SpotSource::Cluster:
        return 'C';
    case SpotSource::Rbn:
        return 'R';
    case SpotSource::Sota:
        return 'S';
    case SpotSource::Gma:
        return 'G';
    }
    return 'C';
}

struct SpotEvent {
    SpotSource source = SpotSource::Cluster;
    std::string_view call;       // the spotted call, as the line writes it
    std::string_view spotter;    // the spotter (a skimmer's call with its -# for the RBN)
    std::int64_t hz = 0;         // 0 when the line's frequency is no number
    std::string_view comment;    // trimmed
    std::string_view line;       // the line as the views show it
    std::string_view reference;  // SOTA summit or GMA reference; empty otherwise
    std::string_view mode;       // the mode a web feed names in a field of its own; empty otherwise
    std::optional<int> snrDb;    // RBN: the signal-to-noise ratio
    std::optional<int> wpm;      // RBN: the speed of a CW spot
};

// The band label of a spot (one of kBandLabels), empty when its frequency
// lies in no band.
std::string_view bandLabelOf(const SpotEvent& spot);
// The mode group of a spot: the mode a web feed names, else the mode word of
// its comment, else its band-plan segment.
ModeGroup modeGroupOf(const SpotEvent& spot);

class SpotSink {
public:
    virtual ~SpotSink() = default;
    virtual void spotted(const SpotEvent& spot) = 0;
};

// Hands every spot on to each sink added, in the order they were added.
class SpotSinks : public SpotSink {
public:
    void add(SpotSink& sink) { sinks_.push_back(&sink); }
    void spotted(const SpotEvent& spot) override
    {
        for (SpotSink* sink : sinks_)
            sink->spotted(spot);
    }

private:
    std::vector<SpotSink*> sinks_;
};

}  // namespace korvane
