// The user's logs as files: read at first and again on a change, the DX
// view's line of each read, missing and oversized files, and the reads the
// country file makes due.
#include "log/logfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_rig.h"

namespace korvane {
namespace {

using test::adifRecord;
using V = std::vector<std::string>;

// Both records carry a DXCC field, so this log never depends on the country file; the two numbers
// differ, which gives two entities.
const std::string kTwoQsos = adifRecord({{"CALL", "DL1ABC"}, {"BAND", "20m"}, {"MODE", "CW"}, {"DXCC", "230"}}) +
                             adifRecord({{"CALL", "PA3ABC"}, {"BAND", "40m"}, {"MODE", "CW"}, {"DXCC", "263"}});
// Its entity comes from the country file.
const std::string kWithoutDxcc = adifRecord({{"CALL", "PA3ABC"}, {"BAND", "40m"}, {"MODE", "CW"}});

// The order of the members matters: book keeps references to files and paths, so both are declared
// before it. A test can therefore assign paths or change files later and the same book sees it.
struct Logs : testing::Test {
    Logs() : country(test::numberedTestCountry()) {}
    V refresh()
    {
        // Each look at the clock moves it on by 200 ms, so a read timed by one look before and one
        // after always comes to 0.2 s.
        return book.refresh(country, [this] { return ms += 200; });
    }

    test::StampedFiles files;
    V paths{"main.adi"};
    LogFiles book{files, paths};
    std::shared_ptr<const CountryTable> country;
    std::int64_t ms = 0;
};

TEST_F(Logs, EachReadIsOneLineOfTheDxViewWithItsCountsAndTime)
{
    // The same two records twice: QSOs are counted with their duplicates, entities are not, hence
    // 4 and 2.
    files.put("main.adi", kTwoQsos + kTwoQsos);
    EXPECT_EQ(refresh(), V{"*** log main.adi: 4 QSOs, 2 entities, read in 0.2 s"});
    EXPECT_TRUE(book.anyRead());
    files.put("main.adi", adifRecord({{"CALL", "DL1ABC"}, {"DXCC", "230"}}));
    EXPECT_EQ(refresh(), V{"*** log main.adi: 1 QSO, 1 entity, read in 0.2 s"});
}

// The stamp decides, not the content: an unchanged stamp costs no read, while a rewrite with equal
// bytes does.
TEST_F(Logs, ReadAgainOnlyWhenItsStampChanges)
{
    files.put("main.adi", kTwoQsos);
    refresh();
    EXPECT_EQ(refresh(), V{});
    EXPECT_EQ(refresh(), V{});
    EXPECT_EQ(files.reads["main.adi"], 1);
    files.put("main.adi", kTwoQsos);  // the same bytes, written again
    EXPECT_EQ(refresh().size(), 1u);
    EXPECT_EQ(files.reads["main.adi"], 2);
}

TEST_F(Logs, AMissingFileIsToldOnceUntilItIsFoundAndWhenItGoesItsMarksGo)
{
    EXPECT_EQ(refresh(), V{"*** log main.adi: not found"});
    EXPECT_EQ(refresh(), V{});
    EXPECT_FALSE(book.anyRead());
    files.put("main.adi", kTwoQsos);
    EXPECT_EQ(refresh().size(), 1u);
    EXPECT_TRUE(book.anyRead());
    // The file vanishes after a good read. Its table has to go with it, and the notice is due
    // again because the file had been found in between.
    files.files.clear();
    EXPECT_EQ(refresh(), V{"*** log main.adi: not found"});
    EXPECT_EQ(refresh(), V{});
    EXPECT_FALSE(book.anyRead());
}

TEST_F(Logs, AFileOverOneGigabyteIsNotRead)
{
    files.put("main.adi", kTwoQsos);
    // Only the size in the stamp is raised, the bytes stay small. The read count of 0 below shows
    // that the limit is checked on the stamp, before anything is loaded.
    files.files["main.adi"].first.size = kMaxAdifFileBytes + 1;
    EXPECT_EQ(refresh(), V{"*** log main.adi: larger than 1 GB, not read"});
    EXPECT_EQ(files.reads["main.adi"], 0);
    EXPECT_FALSE(book.anyRead());
    EXPECT_EQ(refresh(), V{});  // told once for that file
}

TEST_F(Logs, AFileThatCannotBeReadIsSaid)
{
    // Its stamp can be had, its bytes cannot.
    struct Unreadable : test::StampedFiles {
        std::optional<std::string> read(const std::string&) override { return std::nullopt; }
    } unreadable;
    unreadable.put("main.adi", kTwoQsos);
    LogFiles logs(unreadable, paths);
    // The clock may stand still here, as a failed read reports no time. The second refresh is
    // silent because the stamp has not changed since the failed try.
    EXPECT_EQ(logs.refresh(country, [] { return 0; }), V{"*** log main.adi: cannot be read"});
    EXPECT_EQ(logs.refresh(country, [] { return 0; }), V{});
}

TEST_F(Logs, ATooLongFieldKeepsWhatWasReadBeforeItAndSaysWhere)
{
    files.put("main.adi", kTwoQsos + "<COMMENT:2000000>x");
    EXPECT_EQ(refresh(), V{"*** log main.adi: 2 QSOs, 2 entities, read in 0.2 s; line 3: the field COMMENT is "
                           "2000000 bytes long, over the 1 MB a field may have; the rest of the file is not read"});
    EXPECT_TRUE(book.anyRead());
}

TEST_F(Logs, QsosWhoseEntityIsNotKnownAreCounted)
{
    files.put("main.adi", kWithoutDxcc + adifRecord({{"CALL", "XX9ZZ"}, {"BAND", "20m"}}));
    // Without a country table even PA3ABC, which the test country file knows, gets no entity, so
    // both records are counted in the notice.
    country = nullptr;  // no country file
    EXPECT_EQ(refresh(), V{"*** log main.adi: 2 QSOs, 0 entities, read in 0.2 s; 2 QSOs without a DXCC field whose "
                           "entity the country file does not give"});
}

TEST_F(Logs, ANewCountryFileRereadsOnlyTheLogsThatNeedIt)
{
    paths = {"main.adi", "other.adi"};
    files.put("main.adi", kTwoQsos);
    files.put("other.adi", kWithoutDxcc);
    EXPECT_EQ(refresh().size(), 2u);
    EXPECT_EQ(refresh(), V{});
    // A new table object with the same content is enough to make a log due. Only other.adi took an
    // entity from the old one, so main.adi stays at one read.
    country = test::numberedTestCountry();  // read again
    EXPECT_EQ(refresh(), V{"*** log other.adi: 1 QSO, 1 entity, read in 0.2 s"});
    EXPECT_EQ(files.reads["main.adi"], 1);
    EXPECT_EQ(files.reads["other.adi"], 2);
}

TEST_F(Logs, AFileNamedTwiceIsReadOnce)
{
    // Both entries name the same path, so they share one read and one line in the view.
    paths = {"main.adi", "main.adi"};
    files.put("main.adi", kTwoQsos);
    EXPECT_EQ(refresh().size(), 1u);
    EXPECT_EQ(files.reads["main.adi"], 1);
}

// A file system that tells no stamp: every look reads the file again.
TEST_F(Logs, WithoutStampsEveryLookReads)
{
    // With no stamp there is nothing to compare, so an unchanged file cannot be recognised and is
    // read on every refresh.
    struct NoStamps : test::StampedFiles {
        std::optional<FileStamp> stamp(const std::string&) override { return std::nullopt; }
    } noStamps;
    noStamps.put("main.adi", kTwoQsos);
    LogFiles logs(noStamps, paths);
    logs.refresh(country, [] { return 0; });
    logs.refresh(country, [] { return 0; });
    EXPECT_EQ(noStamps.reads["main.adi"], 2);
    EXPECT_TRUE(logs.anyRead());
    noStamps.files.clear();
    // Even without stamps a missing file is told just once, so the second refresh returns no line.
    EXPECT_EQ(logs.refresh(country, [] { return 0; }), V{"*** log main.adi: not found"});
    EXPECT_EQ(logs.refresh(country, [] { return 0; }), V{});
}

}  // namespace
}  // namespace korvane
