/*
 * Runs one set of caching tests over the IOTA, WFF and RDA lookups, with the data file held in
 * memory instead of on disk. Each DataCase carries a pointer to the lookup method, the file text
 * before and after an edit, and the lines expected in the view. The fixture sends spots through
 * that lookup, then compares the view, the number of reads and the missing-file reports. Edits
 * must go through StampedFiles::write, since that is what moves the stamp on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "config/settings.h"
#include "refs/refs.h"
#include "refs/tests/refstest.h"

namespace korvane {
namespace {

using test::spotLine;

// Files in memory that count their reads and give each version of a file a
// stamp of its own (its size and a write counter), as a disk does.
class StampedFiles : public Files {
public:
    std::optional<std::string> read(const std::string& path) override
    {
        // Counted before the search, so a read of a missing file counts too.
        ++reads[path];
        auto f = files.find(path);
        if (f == files.end())
            return std::nullopt;
        return f->second.text;
    }
    std::optional<FileStamp> stamp(const std::string& path) override
    {
        // Plays a disk that cannot tell size or time, even for a file that exists.
        if (!stampsKnown)
            return std::nullopt;
        auto f = files.find(path);
        if (f == files.end())
            return std::nullopt;
        return FileStamp{f->second.text.size(), f->second.written};
    }
    void write(const std::string& path, std::string text)
    {
        auto& f = files[path];
        f.text = std::move(text);
        // The counter is shared by the files and does not go back, so a file erased and written
        // again gets a new stamp even at the same size.
        f.written = ++writes_;
    }

    struct File {
        std::string text;
        std::int64_t written = 0;
    };
    std::map<std::string, File> files;
    std::map<std::string, int> reads;
    bool stampsKnown = true;

private:
    std::int64_t writes_ = 0;
};

// One data file kind: where it lives, a spot that finds its reference, the
// file before and after an edit and the line each gives under the spot.
struct DataCase {
    const char* name;
    const char* path;
    // A pointer to member lets one test body drive all three lookups.
    void (References::*lookup)(std::string_view);
    const char* comment;
    ViewId view;
    const char* before;
    const char* shownBefore;
    const char* after;  // the WFF edit keeps the size: only the time tells
    const char* shownAfter;
    bool missingIsError;  // else the log names the missing IOTA file
};

// GoogleTest prints the parameter with this when a test fails.
std::ostream& operator<<(std::ostream& os, const DataCase& c) { return os << c.name; }

const DataCase kCases[] = {
    {"Iota", "files/iota.csv", &References::addIOTAinfo, "EU-005", ViewId::MemoIOTA, "EU-005,G,Great Britain\r\n",
     "[EU-005 | G | Great Britain ]", "EU-005,G,England\r\n", "[EU-005 | G | England ]", false},
    {"Wff", "files/wff.csv", &References::addWFFinfo, "DLFF-0001", ViewId::MemoWFF,
     "DLFF-0001,Park One,DL,EU,JO31,\r\n", "[ DLFF-0001 | Park One, DL | EU | JO31 ]",
     "DLFF-0001,Park Two,DL,EU,JO31,\r\n", "[ DLFF-0001 | Park Two, DL | EU | JO31 ]", true},
    {"Rda", "files/rda_eng.txt", &References::addRDAinfo, "RDA AB-12", ViewId::MemoRDA,
     "Region One (AB)\r\nAB-12 Some District\r\n", "[Region One (AB) | AB-12 Some District ]",
     "Region One (AB)\r\nAB-12 Other District, edited\r\n", "[Region One (AB) | AB-12 Other District, edited ]", true},
};

class DataFileTest : public ::testing::TestWithParam<DataCase> {
protected:
    // References keeps references to these members, so refs is declared last: it is built after
    // them and destroyed before them.
    DataFileTest() : refs(views, files, errors, settings.iotafile)
    {
        views.setCap(1000);
        // Set after refs is built and still seen, because refs holds a reference to the string and
        // not a copy.
        settings.iotafile = "iota.csv";
    }
    void lookUp(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            (refs.*GetParam().lookup)(spotLine(GetParam().comment));
    }
    std::vector<std::string> shown() const
    {
        const auto& l = views.view(GetParam().view).lines();
        return {l.begin(), l.end()};
    }
    // How often the file was reported missing, by the error report or the log.
    std::size_t missingReports() const
    {
        // WFF and RDA send an error message. IOTA writes a log line, counted here by its whole
        // text so that the line naming the reference is left out.
        if (GetParam().missingIsError)
            return errors.messages.size();
        const auto& proto = views.view(ViewId::MemoProto).lines();
        return static_cast<std::size_t>(std::count(proto.begin(), proto.end(), "FILE NOT FOUND iota.csv"));
    }
    int reads() { return files.reads[GetParam().path]; }

    ViewModel views;
    StampedFiles files;
    RecordingErrorReport errors;
    MainSettings settings;
    References refs;
};

TEST_P(DataFileTest, IsReadOnceOverManySpots)
{
    files.write(GetParam().path, GetParam().before);
    lookUp(50);
    // The first lookup reads; the other 49 must find the stamp unchanged and use the kept lines.
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(shown(), std::vector<std::string>(50, GetParam().shownBefore));
    EXPECT_TRUE(errors.messages.empty());
}

TEST_P(DataFileTest, IsReadAgainWhenItsStampChanges)
{
    files.write(GetParam().path, GetParam().before);
    lookUp(2);
    files.write(GetParam().path, GetParam().after);
    lookUp(2);
    // One read for each version, each serving two lookups.
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(shown(), (std::vector<std::string>{GetParam().shownBefore, GetParam().shownBefore, GetParam().shownAfter,
                                                 GetParam().shownAfter}));
}

TEST_P(DataFileTest, MissingFileIsReportedAtEveryLookup)
{
    lookUp(3);
    EXPECT_EQ(missingReports(), 3u);
    // Nothing is kept after a failed read, so each lookup tries the file again.
    EXPECT_EQ(reads(), 3);
    EXPECT_TRUE(shown().empty());
}

TEST_P(DataFileTest, FileThatDisappearsAfterBeingKeptIsReportedMissing)
{
    files.write(GetParam().path, GetParam().before);
    lookUp();
    // Erased in the map directly, so the file loses both its text and its stamp.
    files.files.erase(GetParam().path);
    lookUp(2);
    EXPECT_EQ(missingReports(), 2u);
    // Still the single line from before the erase: the kept text must not answer for a file that
    // is gone.
    EXPECT_EQ(shown(), std::vector<std::string>{GetParam().shownBefore});

    // And comes back when it is written again.
    files.write(GetParam().path, GetParam().after);
    lookUp();
    EXPECT_EQ(shown(), (std::vector<std::string>{GetParam().shownBefore, GetParam().shownAfter}));
}

TEST_P(DataFileTest, FilesWithoutStampsAreReadAtEveryLookup)
{
    // Without a stamp a change could not be noticed, so kept lines must not be reused.
    files.stampsKnown = false;
    files.write(GetParam().path, GetParam().before);
    lookUp(3);
    EXPECT_EQ(reads(), 3);
    EXPECT_EQ(shown(), std::vector<std::string>(3, GetParam().shownBefore));
}

// The case name becomes part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Refs, DataFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
