// Every routed spot of the four sources reaches the listeners of the
// client's spot sinks once, with the fields cut from its line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rbn/receive.h"
#include "spots/spotevent.h"
#include "support.h"

namespace korvane {
namespace {

// A copy of one spot event that owns its text, so a test can compare it long after the call that
// delivered it has returned.
struct Seen {
    SpotSource source;
    std::string call;
    std::string spotter;
    // Whole hertz; 0 when the line's frequency cannot be read as a number.
    std::int64_t hz;
    std::string comment;
    std::string reference;
    std::string mode;
    // Empty when the source gives no figure, which keeps a missing report apart from a real 0 dB.
    std::optional<int> snrDb;
    std::optional<int> wpm;
    // The defaulted comparison covers all members, so a field added later is compared without a
    // change here.
    bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print the spots in readable form; a missing figure is written as "-".
std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << spotSourceLetter(s.source) << " " << s.call << " de " << s.spotter << " " << s.hz << " \""
               << s.comment << "\" ref " << s.reference << " mode " << s.mode << " snr "
               << (s.snrDb ? std::to_string(*s.snrDb) : "-") << " wpm " << (s.wpm ? std::to_string(*s.wpm) : "-");
}

// Keeps the events in order of arrival. seen and lines grow together, so the same index in both
// means the same spot.
struct Recorder : SpotSink {
    void spotted(const SpotEvent& e) override
    {
        // The values are matched to the members of Seen by position: call and spotter swapped
        // would still compile.
        seen.push_back({e.source, std::string(e.call), std::string(e.spotter), e.hz, std::string(e.comment),
                        std::string(e.reference), std::string(e.mode), e.snrDb, e.wpm});
        lines.emplace_back(e.line);
    }
    std::vector<Seen> seen;
    std::vector<std::string> lines;
};

// Registers the recorder but leaves startUp() to the tests, so that they can first change settings
// or queue web answers and still record what start-up itself brings.
struct Sinks : testing::Test {
    Sinks()
    {
        h.basicDir("maxlines=500\nrbndxflood=100\nsotaurl=https://sota.example\ngmaurl=https://gma.example\n");
        h.client().spots().add(recorder);
    }
    test::Harness h;
    Recorder recorder;
};

TEST_F(Sinks, ClusterSpotLinesArriveOnceEachWithTheirFields)
{
    h.client().startUp();
    // Five lines in one read, four of them spots. The WWV line must reach no sink, while the spot
    // with the unreadable frequency "abc.d" must still arrive.
    h.client().onText(LinkId::Cluster,
                      "DX de OH0M:      21044.0  K5OHY        WWFF KFF-2989                  1830Z\r\n"
                      "DX de PY8JL:     21074.9  IK1EZX       FT8 -16                        1830Z\r\n"
                      "WWV de VE7CC <00>:   SFI=69, A=5, K=1, No Storms -> No Storms\r\n"
                      "DX de II4FMOB:  144350.0  IU4JJJ       50 Diploma RADIO FLASH MOB AWA 1830Z\r\n"
                      "DX de K1ABC:     abc.d    W1AW         no frequency                   1831Z\r\n");
    // kHz become hertz, 21074.9 to 21'074'900. Reference and mode stay empty for cluster spots
    // even where the comment names them, as with KFF-2989 and FT8.
    const std::vector<Seen> expected = {
        {SpotSource::Cluster, "K5OHY", "OH0M", 21'044'000, "WWFF KFF-2989", "", "", {}, {}},
        {SpotSource::Cluster, "IK1EZX", "PY8JL", 21'074'900, "FT8 -16", "", "", {}, {}},
        {SpotSource::Cluster, "IU4JJJ", "II4FMOB", 144'350'000, "50 Diploma RADIO FLASH MOB AWA", "", "", {}, {}},
        {SpotSource::Cluster, "W1AW", "K1ABC", 0, "no frequency", "", "", {}, {}},
    };
    EXPECT_EQ(recorder.seen, expected);
    // Stops the test here on a wrong count, since lines[0] below needs an entry.
    ASSERT_EQ(recorder.lines.size(), 4u);
    EXPECT_EQ(recorder.lines[0], "DX de OH0M:      21044.0  K5OHY        WWFF KFF-2989                  1830Z");
}

TEST_F(Sinks, RbnSpotLinesCarryTheSkimmersFiguresAndTheFloodLimitHoldsForThemToo)
{
    // Replaces the fixture's settings, with their limit of 100, before startUp() makes use of
    // them.
    h.basicDir("maxlines=500\nrbndxflood=3\n");
    h.client().startUp();
    // The prompt between the spot lines takes no place under the limit of 3: the FT8 spot after it
    // is the third and still passes.
    h.client().onText(LinkId::Rbn, "DX de EA5WU-#:    7018.3  RW1M           CW    19 dB  18 WPM  CQ      2259Z\r\n"
                                   "DX de KM3T-2-#:  14100.0  CS3B           CW    24 dB  22 WPM  NCDXF B 2259Z\r\n"
                                   "Please enter your call:\r\n"
                                   "DX de W3OA-#:    14074.0  JA1XYZ         FT8   -7 dB         CQ      2300Z\r\n"
                                   "DX de DK8NE-#:  432100.0  OZ1ABC         CW    12 dB  25 WPM  CQ      2300Z\r\n");
    // The spotter keeps its "-#" ending. The FT8 line has no WPM figure, so its wpm is empty, and
    // its report of -7 keeps the sign.
    const std::vector<Seen> expected = {
        {SpotSource::Rbn, "RW1M", "EA5WU-#", 7'018'300, "CW    19 dB  18 WPM  CQ", "", "", 19, 18},
        {SpotSource::Rbn, "CS3B", "KM3T-2-#", 14'100'000, "CW    24 dB  22 WPM  NCDXF B", "", "", 24, 22},
        {SpotSource::Rbn, "JA1XYZ", "W3OA-#", 14'074'000, "FT8   -7 dB         CQ", "", "", -7, {}},
    };
    // The fourth spot line of the read is past the flood limit: it is shown
    // nowhere, so it goes nowhere else either.
    EXPECT_EQ(recorder.seen, expected);
}

TEST_F(Sinks, WebSpotsArriveOnceAlsoFromTheFirstPoll)
{
    // Both answers must be queued before startUp(), whose first poll asks for them;
    // deliverAnswers() then hands them to the client.
    h.replay.http.queue(Replay::kSotaAnswers, test::readSourceFile("feeds/tests/data/sota.json"));
    h.replay.http.queue(Replay::kGmaAnswers, test::readSourceFile("feeds/tests/data/gma_spots.csv"));
    h.client().startUp();
    h.replay.http.deliverAnswers();
    // Walks the whole list instead of stopping at the first match, so that a second spot of the
    // same call from the same source is noticed.
    auto find = [&](SpotSource source, std::string_view call) -> std::optional<Seen> {
        std::optional<Seen> found;
        for (const Seen& s : recorder.seen)
            if (s.source == source && s.call == call) {
                EXPECT_FALSE(found.has_value()) << call << " came twice";
                found = s;
            }
        return found;
    };
    // The mode is passed on as the source writes it, "cw" here and "CW" from GMA below.
    EXPECT_EQ(find(SpotSource::Sota, "G4ABC/P"),
              (Seen{SpotSource::Sota, "G4ABC/P", "G0XYZ", 14'062'000, "QRV now, \"Tnx\"", "G/LD-001", "cw", {}, {}}));
    // GMA writes kHz or MHz: 7032 is 40 m, 144.300 is 2 m.
    EXPECT_EQ(find(SpotSource::Gma, "DL2BBB/P"),
              (Seen{SpotSource::Gma, "DL2BBB/P", "DL1AAA", 7'032'000, "Top spot", "DM/BW-001", "CW", {}, {}}));
    const auto twoMetres = find(SpotSource::Gma, "OE5CCC/P");
    ASSERT_TRUE(twoMetres.has_value());
    EXPECT_EQ(twoMetres->hz, 144'300'000);
    // The two views together hold one line for each spot plus the GMAwatch title, which the -1
    // takes off.
    EXPECT_EQ(h.linesOf(ViewId::MemoSOTAwatch).size() + h.linesOf(ViewId::MemoGMAwatch).size() - 1,
              recorder.seen.size())
        << "one spot for every line shown (GMAwatch also shows its title)";

    // A second poll with the same spots brings nothing new.
    const std::size_t before = recorder.seen.size();
    // The same answer is queued again and the poll is started directly, without waiting for the
    // refresh time.
    h.replay.http.queue(Replay::kSotaAnswers, test::readSourceFile("feeds/tests/data/sota.json"));
    h.client().pollSota();
    h.replay.http.deliverAnswers();
    EXPECT_EQ(recorder.seen.size(), before);
}

TEST(RbnDetails, CommentAndFiguresOfASkimmerLine)
{
    // comment is the text between the call and the closing time: blanks at both ends are cut,
    // those inside are kept.
    struct Case {
        std::string_view line;
        std::string_view comment;
        std::optional<int> snr;
        std::optional<int> wpm;
    };
    // A figure counts only with its own unit, so 45 BPS gives no wpm. 99999 dB is not accepted as
    // a report but stays in the comment, and a line that breaks off after "DX de" gives empty
    // fields.
    const Case cases[] = {
        {"DX de EA5WU-#:    7018.3  RW1M           CW    19 dB  18 WPM  CQ      2259Z", "CW    19 dB  18 WPM  CQ", 19,
         18},
        {"DX de K9LC-#:    28169.9  VA3XCD/B       CW     9 dB  10 WPM  BEACON  2259Z", "CW     9 dB  10 WPM  BEACON",
         9, 10},
        {"DX de W3OA-#:    14080.0  K1ABC          RTTY  15 dB  45 BPS  CQ      2300Z",
         "RTTY  15 dB  45 BPS  CQ",
         15,
         {}},
        // No time at the end, no figures, nothing after the call.
        {"DX de W3OA-#:    14025.0  K1ABC          CW    dB WPM", "CW    dB WPM", {}, {}},
        {"DX de W3OA-#:    14025.0  K1ABC", "", {}, {}},
        {"DX de W3OA-#:    14025.0  K1ABC    99999 dB  2300Z", "99999 dB", {}, {}},
        {"DX de", "", {}, {}},
    };
    for (const Case& c : cases) {
        // Names the line in a failure message, as all cases share the same checks.
        SCOPED_TRACE(std::string(c.line));
        const RbnSpot spot = cutRbnSpot(c.line);
        const RbnDetails d = rbnDetails(spot);
        EXPECT_EQ(d.comment, c.comment);
        EXPECT_EQ(d.snrDb, c.snr);
        EXPECT_EQ(d.wpm, c.wpm);
    }
}

}  // namespace
}  // namespace korvane
