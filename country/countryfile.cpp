/*
 * Finds the country file, reads it and keeps the lookup built from it, together with the paths and
 * stamps it came from. The work has three steps: due decides whether there is anything to read,
 * load reads it using just its arguments, and install puts the result into the object and returns
 * the notices to show. refresh runs the three in a row.
 */
#include "country/countryfile.h"

#include <utility>

namespace korvane {

namespace {

constexpr const char* kNotice = "*** country file: ";

}  // namespace

std::vector<std::string> CountryFile::candidates() const
{
    std::vector<std::string> c;
    if (!setting_.empty())
        c.push_back(setting_);
    c.emplace_back(kCountryFileLocal);
    c.emplace_back(kCountryFileSystem);
    return c;
}

std::vector<std::string> CountryFile::numbersCandidates(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // The numbers file is looked for beside the country file first: the directory part keeps its
    // slash, and a path without one gives the bare file name.
    std::vector<std::string> c{(slash == std::string::npos ? "" : path.substr(0, slash + 1)) + kDxccFileName};
    if (c.front() != kDxccFileSystem)
        c.emplace_back(kDxccFileSystem);
    return c;
}

// The first candidate that exists decides. No value means there is nothing to do; a Due with an
// empty path means no file was found.
std::optional<CountryFile::Due> CountryFile::due()
{
    for (const std::string& path : candidates()) {
        std::optional<FileStamp> stamp = files_.stamp(path);
        // Files that cannot tell a stamp are read to see whether they exist.
        if (!stamp && !files_.read(path))
            continue;
        Due d{path, stamp, {}, std::nullopt};
        for (const std::string& numbers : numbersCandidates(path)) {
            if ((d.numbersStamp = files_.stamp(numbers))) {
                d.numbersPath = numbers;
                break;
            }
        }
        // Without a stamp nothing can be compared, so such a file is due at every call. A change
        // in the numbers file alone also makes it due.
        if (path == path_ && stamp && stamp == stamp_ && d.numbersPath == numbersPath_ &&
            d.numbersStamp == numbersStamp_)
            return std::nullopt;
        return d;
    }
    // Once the absence has been told and nothing is loaded, it stays quiet. Otherwise the empty
    // Due lets install drop the old table and give the notice.
    if (missingTold_ && path_.empty())
        return std::nullopt;
    return Due{};
}

CountryFile::Loaded CountryFile::load(Files& files, Due due)
{
    Loaded loaded{std::move(due), std::nullopt, {}};
    if (loaded.due.path.empty())
        return loaded;
    if (auto bytes = files.read(loaded.due.path))
        loaded.result = readCountryFile(*bytes);
    if (!loaded.result)
        return loaded;
    // An empty numbersPath means no place had a stamp, so the places are tried by reading, and the
    // first readable one wins.
    const std::vector<std::string> places = loaded.due.numbersPath.empty()
                                                ? numbersCandidates(loaded.due.path)
                                                : std::vector<std::string>{loaded.due.numbersPath};
    for (const std::string& place : places) {
        if (auto bytes = files.read(place)) {
            numberEntities(loaded.result->table, readDxccNumbers(*bytes));
            loaded.numbersRead = place;
            break;
        }
    }
    return loaded;
}

std::vector<std::string> CountryFile::install(Loaded loaded)
{
    std::vector<std::string> notices;
    if (!loaded.result) {
        lookup_ = CountryLookup();
        path_.clear();
        stamp_.reset();
        numbersPath_.clear();
        numbersStamp_.reset();
        numbersRead_.clear();
        // The notice is given once and again only after a load has succeeded in between.
        if (!missingTold_) {
            std::string places;
            for (const std::string& p : candidates())
                places += (places.empty() ? "" : ", ") + p;
            notices.push_back(std::string(kNotice) +
                              (loaded.due.path.empty() ? "not found (looked for " + places + ")"
                                                       : loaded.due.path + " cannot be read") +
                              "; calls are shown without their country");
        }
        missingTold_ = true;
        return notices;
    }
    missingTold_ = false;
    // Set before the loop below, which names path_ in its notices.
    path_ = std::move(loaded.due.path);
    stamp_ = loaded.due.stamp;
    numbersPath_ = std::move(loaded.due.numbersPath);
    numbersStamp_ = loaded.due.numbersStamp;
    numbersRead_ = std::move(loaded.numbersRead);
    for (const std::string& problem : loaded.result->problems)
        notices.push_back(std::string(kNotice) + path_ + " " + problem);
    lookup_ = CountryLookup(std::make_shared<const CountryTable>(std::move(loaded.result->table)));
    return notices;
}

std::vector<std::string> CountryFile::refresh()
{
    auto d = due();
    if (!d)
        return {};
    return install(load(files_, std::move(*d)));
}

}  // namespace korvane
