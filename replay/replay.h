#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "lookups/lookups.h"
#include "replay/fakes.h"
#include "root/client.h"

// The headless replay: start-up loading in a working directory, then a
// recorded cluster and RBN session fed through the receive handlers.
namespace korvane {

// A double click on a view (--double-click VIEW:LINE:COLUMN) or a menu
// choice (--menu NAME).
struct ReplayInteraction {
    enum class Kind { DoubleClick, Menu };
    Kind kind = Kind::DoubleClick;
    lookups::ClickOption click{};  // for a double click
    std::string menu;              // for a menu choice: "SOTAmap"
};

struct ReplayOptions {
    std::string dir = ".";
    std::optional<std::string> clusterFile;
    std::optional<std::string> rbnFile;
    std::vector<std::string> sotaFiles;
    std::vector<std::string> gmaFiles;
    std::size_t chunkBytes = 0;  // 0: one read per line, line end included
    bool muteAll = false;
    bool muteRbn = false;
    // Connections that report themselves up from the double clicks and menu
    // choices on.
    bool clusterConnected = false;
    bool rbnConnected = false;
    // Double clicks and menu choices, in the order given; they run after
    // every input file and poll.
    std::vector<ReplayInteraction> interactions;
    // The wall clock: where it starts (UTC seconds) and how far it moves
    // after each read of the cluster and RBN recordings.
    std::int64_t clockStart = 0;
    std::int64_t clockStepMs = 0;
    // The country file, in place of the one korvane.cfg or the usual places
    // name (a path from the current directory).
    std::optional<std::string> countryFile;
};

// Parses the command line; on a usage error returns nullopt and sets error.
std::optional<ReplayOptions> parseReplayArgs(const std::vector<std::string>& args, std::string& error);

// Everything a replay needs, with its fakes. The scripted HTTP client
// answers the polls of each web feed from that feed's queue, whatever
// address the settings give it.
struct Replay {
    explicit Replay(Files& files);

    // The queue names of the two web feeds in http.
    static constexpr const char* kSotaAnswers = "<SOTA feed>";
    static constexpr const char* kGmaAnswers = "<GMA feed>";

    RecordingConnection cluster;
    RecordingConnection rbn;
    RecordingSoundPlayer sound;
    ScriptedHttpClient http;
    RecordingOpener opener;
    RecordingErrorReport errors;
    ManualClock clock;
    ManualWallClock wallClock;
    Client client;
    // The radio's connection (it never comes up) and every tune asked of the
    // radio, in order.
    RecordingConnection rig;
    std::vector<TuneRequest> tuned;
};

// Cuts a recording into reads: chunkBytes bytes each, or one line each
// (line end included) when chunkBytes is 0.
std::vector<std::string> cutIntoReads(const std::string& data, std::size_t chunkBytes);

// Runs the start-up and feeds the files (the cluster file, then the RBN file,
// each cut by cutIntoReads), handing out the queued HTTP answers after each
// step: the first SOTA and GMA files answer the start-up polls, each further
// one a timer tick after the sessions. Then the double clicks and menu
// choices. Returns false when an input file cannot be read (error is set).
bool runReplay(Replay& replay, const ReplayOptions& options, std::string& error);

// The double clicks and menu choices of the options, in their order, with
// the connections the options report up; runReplay ends with them.
void runInteractions(Replay& replay, const ReplayOptions& options);

// The state after the replay as one JSON document.
std::string replayJson(const Replay& replay);

}  // namespace korvane
