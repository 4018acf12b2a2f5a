/*
 * Pins down the parsing of spot lines and the capture of show-command answers at their edges:
 * missing dots, short lines, mixed letter case and blank text. Each test calls the helpers
 * directly, and the capture test reads the result back from a ViewModel.
 */
#include "spots/spotline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(SpotLine, KhzIsTheWholeNumberBeforeTheFirstDot)
{
    // The last case has a dot and digits before it, but the number does not fit 32 bits, so it
    // falls back to 0 like text that is no number.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"14025.0", 14025},
        {"7018.3", 7018},
        {"1296000.0", 1296000},
        {"14025.0.1", 14025},
        {"+14025.0", 14025},
        {"14025", 0},
        {".5", 0},
        {"abc.0", 0},
        {"", 0},
        {"99999999999.0", 0},
    };
    for (const auto& [text, kHz] : cases)
        EXPECT_EQ(kHzOf(text), kHz) << '"' << text << '"';
}

TEST(SpotLine, CommentIsThirtyBytesFromColumnForty)
{
    // Columns count from 1: column 40 is the blank just before "up". A line of 45 bytes therefore
    // leaves 6 of them, and a line ending before column 40 leaves none.
    const std::string line = "DX de DL2XYZ:     14025.0  EA8/DL1ABC   up 2 tnx qso and more text    1234Z";
    EXPECT_EQ(spotComment(line), " up 2 tnx qso and more text   ");
    EXPECT_EQ(spotComment(line.substr(0, 45)), " up 2 ");
    EXPECT_EQ(spotComment("DX de X:"), "");
}

TEST(SpotLine, ShowCommandsInAnyLetterCase)
{
    for (const char* text : {"sh/dx dl1abc", "SH/DX", "x sho/sun", "Show/WWV", "sHoW/dx"})
        EXPECT_TRUE(holdsShowCommand(text)) << text;
    for (const char* text : {"", "sh dx", "show dx", "SH\\DX", "s h/", "ssh"})
        EXPECT_FALSE(holdsShowCommand(text)) << text;
    EXPECT_TRUE(containsNoCase("abc", "ABC"));
    EXPECT_FALSE(containsNoCase("ab", "ABC"));
    // The needle is upper case: only the text's letters are folded.
    EXPECT_FALSE(containsNoCase("ABC", "abc"));
}

TEST(SpotLine, InfoCaptureStartsAtAShowCommandAndCopiesLinesWithText)
{
    ViewModel views;
    views.setCap(100);
    bool capturing = false;
    captureInfo(views, capturing, "before the command");
    EXPECT_FALSE(capturing);
    captureInfo(views, capturing, "DL1ABC de DB0SUE > sh/sun  \r\n");
    EXPECT_TRUE(capturing);
    // A blank text is skipped without ending the capture, so the next line is still copied, with
    // its leading blanks kept.
    captureInfo(views, capturing, "  \r\n");
    captureInfo(views, capturing, "  Sunrise 0712Z  ");
    const auto& lines = views.view(ViewId::MemoInfo).lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
              (std::vector<std::string>{"DL1ABC de DB0SUE > sh/sun", "  Sunrise 0712Z"}));
}

}  // namespace
}  // namespace korvane
