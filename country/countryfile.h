#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/ports.h"
#include "country/ctycsv.h"
#include "country/lookup.h"

namespace korvane {

// The places of the country file, in the order they are looked at after the
// ctyfile= setting of korvane.cfg.
inline constexpr const char* kCountryFileLocal = "files/cty.dat";
inline constexpr const char* kCountryFileSystem = "/usr/share/hamradio-files/cty.dat";

// The country file of the working directory: found, read once and read again
// when its size or time of writing changes. What went wrong comes back as the
// DX view's notices ("*** country file: …"): a missing file once until one is
// found again, the problems of a read once per read. Without a file the
// lookup is empty and finds nothing. The entities' DXCC numbers come from the
// cty.csv beside the file read, else from the system's; without one they
// stay 0.
class CountryFile {
public:
    // setting is the ctyfile= value (a path relative to the working
    // directory; empty: not set), read at each refresh.
    CountryFile(Files& files, const std::string& setting) : files_(files), setting_(setting) {}

    // Which file is to be read now: the first candidate whose stamp or bytes
    // can be had; none when there is none. With a file already read whose
    // stamp is unchanged, nothing is to be read.
    struct Due {
        std::string path;
        std::optional<FileStamp> stamp;
        // The numbers file whose stamp could be had, and that stamp; empty
        // when none could (load() then tries each place).
        std::string numbersPath;
        std::optional<FileStamp> numbersStamp;
    };
    // Looks at the candidates: nullopt when the lookup in hand stays (the
    // file is unchanged, or it is still missing and was reported); a Due
    // with an empty path when no file is to be had.
    std::optional<Due> due();
    // The file's table as read (also on another thread), and what to tell.
    struct Loaded {
        Due due;
        std::optional<CountryReadResult> result;  // none: the file could not be read
        std::string numbersRead;                  // the numbers file read; empty: none
    };
    static Loaded load(Files& files, Due due);
    // Takes a load's outcome in: the new lookup, and the notices.
    std::vector<std::string> install(Loaded loaded);

    // due(), load() and install() at once.
    std::vector<std::string> refresh();

    const CountryLookup& lookup() const { return lookup_; }
    // The file the lookup was read from; empty when none.
    const std::string& path() const { return path_; }
    // The file its DXCC numbers were read from; empty when none.
    const std::string& numbersPath() const { return numbersRead_; }

    // Where the numbers of the country file at path are looked for: beside
    // it, then the system's.
    static std::vector<std::string> numbersCandidates(const std::string& path);

private:
    std::vector<std::string> candidates() const;

    Files& files_;
    const std::string& setting_;
    CountryLookup lookup_;
    std::string path_;
    std::optional<FileStamp> stamp_;
    std::string numbersPath_;
    std::optional<FileStamp> numbersStamp_;
    std::string numbersRead_;
    bool missingTold_ = false;
};

}  // namespace korvane
