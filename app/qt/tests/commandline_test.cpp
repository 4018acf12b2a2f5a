/*
 * Drives a CommandLine widget with key clicks and checks what Up and Down recall, what Enter sends
 * and what the history keeps. The recall cases are lists of steps run by one parameterised test,
 * which compares the line's text after each step and the stored history at the end. The other
 * tests watch the widget's signals, in normal and in secret mode. Each test builds its own
 * CommandLine, so no history carries over from one to the next.
 */
#include "gui/commandline.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane {
namespace {

// setText replaces whatever the line held, a recalled entry or a draft included, so the text sent
// is exactly the one given. Only the Return goes through the widget's key handling.
void enter(CommandLine& line, const QString& text)
{
    line.setText(text);
    QTest::keyClick(&line, Qt::Key_Return);
}

// One step of a session at the command line and what the line shows after it.
struct Step {
    // Type replaces the line's text without sending it. Up and Down ignore the text field.
    enum Kind { Type, Enter, Up, Down } kind;
    QString text;   // typed (Type) or entered (Enter)
    QString shown;  // the line's text afterwards
};

struct HistoryCase {
    const char* name;
    std::vector<Step> steps;
    // Oldest entry first, compared once after the last step.
    std::vector<QString> history;
};

// GoogleTest prints the parameter through this operator, so a failure names the case.
std::ostream& operator<<(std::ostream& os, const HistoryCase& c) { return os << c.name; }

class CommandLineHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(CommandLineHistory, RecallsAsExpected)
{
    CommandLine line;
    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
        case Step::Type:
            line.setText(s.text);
            break;
        case Step::Enter:
            enter(line, s.text);
            break;
        case Step::Up:
            QTest::keyClick(&line, Qt::Key_Up);
            break;
        case Step::Down:
            QTest::keyClick(&line, Qt::Key_Down);
            break;
        }
        // s refers to the element inside the vector, so the pointer difference is its index,
        // counted from 0. With a copy of the step in the loop the subtraction would be
        // meaningless.
        EXPECT_EQ(line.text(), s.shown) << "after step " << (&s - GetParam().steps.data());
    }
    EXPECT_EQ(line.history(), GetParam().history);
}

// In the first case Up walks from "second" to "first" and stays there at the oldest entry; Down
// returns to "second", then to the draft, and stays there. A repeat is dropped only when it equals
// the entry just before it: "sh/dx" twice is stored once, but a, b, a stays three entries.
const HistoryCase kHistoryCases[] = {
    {"UpAndDownWithTheDraftKept",
     {{Step::Enter, "first", ""},
      {Step::Enter, "second", ""},
      {Step::Type, "draft", "draft"},
      {Step::Up, "", "second"},
      {Step::Up, "", "first"},
      {Step::Up, "", "first"},
      {Step::Down, "", "second"},
      {Step::Down, "", "draft"},
      {Step::Down, "", "draft"}},
     {"first", "second"}},
    {"RepeatOfTheLastIsStoredOnce",
     {{Step::Enter, "sh/dx", ""}, {Step::Enter, "sh/dx", ""}, {Step::Up, "", "sh/dx"}, {Step::Up, "", "sh/dx"}},
     {"sh/dx"}},
    {"EarlierRepeatIsStoredAgain",
     {{Step::Enter, "a", ""}, {Step::Enter, "b", ""}, {Step::Enter, "a", ""}},
     {"a", "b", "a"}},
    {"EmptyLinesAreNotStored", {{Step::Enter, "", ""}, {Step::Enter, "x", ""}, {Step::Enter, "", ""}}, {"x"}},
    {"NothingToRecall", {{Step::Type, "typing", "typing"}, {Step::Up, "", "typing"}, {Step::Down, "", "typing"}}, {}},
    {"EnterAfterARecallStartsFromTheNewest",
     {{Step::Enter, "a", ""},
      {Step::Enter, "b", ""},
      {Step::Up, "", "b"},
      {Step::Up, "", "a"},
      {Step::Enter, "a", ""},
      {Step::Up, "", "a"},
      {Step::Up, "", "b"}},
     {"a", "b", "a"}},
    {"RecalledLineEditedKeepsTheDraftOfBefore",
     {{Step::Enter, "a", ""},
      {Step::Type, "draft", "draft"},
      {Step::Up, "", "a"},
      {Step::Type, "a changed", "a changed"},
      {Step::Down, "", "draft"}},
     {"a"}},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineHistory, ::testing::ValuesIn(kHistoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, EnterSendsTheTextAndClearsTheLine)
{
    CommandLine line;
    QSignalSpy sent(&line, &CommandLine::commandEntered);
    enter(line, "sh/dx 20");
    // An ASSERT, because sent[0] does not exist if no signal came. The first index picks the
    // emission, the second its argument.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toString(), "sh/dx 20");
    EXPECT_TRUE(line.text().isEmpty());
    enter(line, "");
    ASSERT_EQ(sent.size(), 2) << "an empty line is sent as well";
    EXPECT_EQ(sent[1][0].toString(), "");
}

TEST(CommandLine, SecretTypingIsMaskedSentAndNotKept)
{
    CommandLine line;
    QSignalSpy sent(&line, &CommandLine::commandEntered);
    // An ordinary entry goes in first so that the Up further down has something to recall: getting
    // "n0call" there shows that the secret was left out, not that recall is dead.
    enter(line, "n0call");
    line.setSecret(true);
    EXPECT_TRUE(line.secret());
    EXPECT_EQ(line.echoMode(), QLineEdit::Password);
    enter(line, "hunter2");
    ASSERT_EQ(sent.size(), 2);
    // The mask affects the display only; the signal carries the text as typed.
    EXPECT_EQ(sent[1][0].toString(), "hunter2");
    EXPECT_EQ(line.history(), std::vector<QString>{"n0call"});
    QTest::keyClick(&line, Qt::Key_Up);
    EXPECT_EQ(line.text(), "n0call");

    line.setSecret(false);
    EXPECT_EQ(line.echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(line.secret());
}

// The owner learns of Enter first and may switch the mode then: the text
// entered is judged by the mode it set.
TEST(CommandLine, ModeSetOnAboutToEnterDecidesWhetherTheTextIsKept)
{
    CommandLine line;
    std::vector<QString> order;
    // Captured by reference, so setting it to false between the two entries changes what the same
    // handler does.
    bool secret = true;
    QObject::connect(&line, &CommandLine::aboutToEnter, [&] {
        // Reading the line here also checks that the text is still in it when aboutToEnter is
        // emitted; it is cleared later.
        order.push_back("about " + line.text());
        line.setSecret(secret);
    });
    QObject::connect(&line, &CommandLine::commandEntered, [&](const QString& t) { order.push_back("sent " + t); });
    enter(line, "password");
    secret = false;
    enter(line, "sh/dx");
    EXPECT_EQ(order, (std::vector<QString>{"about password", "sent password", "about sh/dx", "sent sh/dx"}));
    EXPECT_EQ(line.history(), std::vector<QString>{"sh/dx"});
}

}  // namespace
}  // namespace korvane
