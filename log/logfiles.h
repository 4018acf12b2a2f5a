#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"
#include "country/ctyfile.h"
#include "log/worked.h"

namespace korvane {

// The user's logs (the adif= lines of korvane.cfg): each read at first and
// again when its size or time of writing changes, and again when the
// country file changes if some of its QSOs have no DXCC field (their entity
// comes from the country file). Each read is told in the DX view ("*** log
// FILE: 12345 QSOs, 287 entities, read in 0.4 s", or why it was not read); a
// missing file once until it is found again.
class LogFiles {
public:
    using Country = std::shared_ptr<const CountryTable>;
    // Milliseconds of a steady clock, for the time a read takes.
    using Now = std::function<std::int64_t()>;

    // paths are the adif= values, relative to the working directory; they
    // and files outlive this object.
    LogFiles(Files& files, const std::vector<std::string>& paths) : files_(files), paths_(paths) {}

    struct DueFile {
        std::string path;
        std::optional<FileStamp> stamp;
    };
    struct Due {
        std::vector<DueFile> files;
        Country country;  // may be null: no country file
    };
    // The files to read now with the country table in hand; nullopt when
    // nothing is to be read.
    std::optional<Due> due(const Country& country);

    struct LoadedFile {
        std::string path;
        std::optional<FileStamp> stamp;
        std::shared_ptr<const WorkedTable> table;  // null: not read
        bool missing = false;
        bool usedCountry = false;  // some QSO's entity came from the country file
        std::string notice;
    };
    struct Loaded {
        std::vector<LoadedFile> files;
        Country country;
    };
    // Reads the due files; touches nothing of this object, so it runs on
    // another thread as well.
    static Loaded load(Files& files, Due due, const Now& now);
    // Takes a load in and returns the DX view's lines. The tables it
    // replaces wait in retired() for whoever frees them.
    std::vector<std::string> install(Loaded loaded);
    // The tables replaced since the last call: freeing those of a big log
    // takes tens of milliseconds, which the window leaves to a worker.
    std::vector<std::shared_ptr<const WorkedTable>> takeRetired() { return std::move(retired_); }
    // due(), load() and install() at once.
    std::vector<std::string> refresh(const Country& country, const Now& now);

    // Whether some log is read: without one nothing is marked.
    bool anyRead() const;
    // The mark of a spot (see markOf) over every log read; none when no log is.
    SpotMark mark(std::string_view call, std::optional<std::uint16_t> dxcc, std::optional<std::size_t> band,
                  ModeGroup group) const;

private:
    struct State {
        std::string path;
        std::optional<FileStamp> stamp;
        std::shared_ptr<const WorkedTable> table;
        bool usedCountry = false;
        Country country;  // the table it was read with
        bool missingTold = false;
        bool tried = false;
    };
    State& stateOf(const std::string& path);

    Files& files_;
    const std::vector<std::string>& paths_;
    std::vector<State> states_;
    std::vector<const WorkedTable*> tables_;  // of states_, for the marks
    std::vector<std::shared_ptr<const WorkedTable>> retired_;
};

}  // namespace korvane
