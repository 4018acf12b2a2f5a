// The Help menu: the installed README through the desktop, and the About box.
#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/documentation.h"
#include "gui/tests/windowfixture.h"
#include "nobrowser.h"

namespace korvane {
namespace {

// Takes the desktop's place for local files while it lives.
class FileCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name through the meta-object, so "open" must stay a slot of a
    // Q_OBJECT class and match the string here.
    FileCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler is registered for the whole process; left in place, a later file URL would still
    // be directed at this dead object.
    ~FileCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void open(const QUrl& url) { opened.push_back(url.toLocalFile()); }

public:
    QStringList opened;
};

enum class Desktop { Viewer, Nothing };

struct DocCase {
    const char* name;
    std::vector<const char*> files;  // where the window looks, in the temporary folder
    const char* readme;              // the one that exists there, or nullptr
    Desktop desktop;
    const char* line;  // the DX view's last line, with %1 for the folder; nullptr: none
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const DocCase& c) { return os << c.name; }

class HelpDocumentation : public ::testing::TestWithParam<DocCase> {};

TEST_P(HelpDocumentation, OpensTheFirstReadmeFoundOrSaysWhyNot)
{
    const DocCase& c = GetParam();
    test::WorkDir dir("maxlines=500\n");
    dir.mkdir("doc");
    if (c.readme)
        dir.write(c.readme, "# Korvane\n");
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    QStringList files;
    for (const char* f : c.files)
        files << dir.path() + QLatin1Char('/') + QLatin1String(f);
    w.form.setDocumentationFiles(files);
    // Kept for comparison, so that lines the window wrote while starting do not count as a
    // message.
    const QString before = w.paneText(ViewId::MemoDX);
    // Emptied so that a path left by an earlier case cannot satisfy the clipboard check below.
    QGuiApplication::clipboard()->clear();

    // Exactly one of the two is filled, and it lives to the end of the test, so it is in force
    // when the action is triggered.
    std::optional<FileCatcher> viewer;
    std::optional<test::NoBrowser> none;
    if (c.desktop == Desktop::Viewer)
        viewer.emplace();
    else
        none.emplace();
    w.action("MenuItemDocumentation")->trigger();

    const QString readme = c.readme ? dir.path() + QLatin1Char('/') + QLatin1String(c.readme) : QString();
    // With a viewer but no readme, the empty list also proves that no missing file was handed to
    // the desktop.
    if (viewer) {
        EXPECT_EQ(viewer->opened, c.readme ? QStringList{readme} : QStringList{});
    }
    const QString dx = w.paneText(ViewId::MemoDX);
    if (!c.line) {
        EXPECT_EQ(dx, before);
        return;
    }
    // For "Nowhere" in a folder /tmp/x this gives "*** documentation not found:
    // /tmp/x/prefix/README.md": the last place searched is named, not the first.
    const QString line = QString::fromUtf8(c.line).arg(dir.path());
    // The leading line feed makes the message match a whole last line, not just the tail of a
    // longer one.
    EXPECT_TRUE(dx.endsWith(QLatin1Char('\n') + line)) << dx.toStdString();
    if (c.readme) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), readme);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FormMain, HelpDocumentation,
    ::testing::Values(
        DocCase{"NextToTheProgram", {"doc/README.md", "prefix/README.md"}, "doc/README.md", Desktop::Viewer, nullptr},
        DocCase{
            "UnderThePrefix", {"bin/../share/README.md", "doc/README.md"}, "doc/README.md", Desktop::Viewer, nullptr},
        DocCase{"Nowhere",
                {"doc/README.md", "prefix/README.md"},
                nullptr,
                Desktop::Viewer,
                "*** documentation not found: %1/prefix/README.md"},
        DocCase{"NoViewer",
                {"doc/README.md"},
                "doc/README.md",
                Desktop::Nothing,
                "*** could not open %1/doc/README.md: no program found to open it"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised cases run under FormMain/HelpDocumentation, so this plain test can share the
// name without a fixture clash.
TEST(HelpDocumentation, LooksNextToTheProgramFirst)
{
    const QStringList files = documentationCandidates();
    ASSERT_EQ(files.size(), 2);
    // cleanPath folds the "..": a program in /opt/bin expects /opt/share/doc/korvane/README.md.
    EXPECT_EQ(files[0], QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/doc/korvane/README.md"));
    EXPECT_TRUE(files[1].endsWith("/share/doc/korvane/README.md")) << files[1].toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(files[1]));
}

TEST(HelpAbout, NamesTheProgramItsPurposeAndLicence)
{
    test::WorkDir dir("maxlines=500\n");
    test::Window w(dir);
    w.action("MenuItemAbout")->trigger();
    // The box is looked up after trigger() has returned, so the action must open it without
    // blocking.
    const auto boxes = test::openBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->text(), "Korvane " KORVANE_VERSION "\n\n"
                                "Follow DX cluster, RBN and web spots of amateur-radio stations.\n\n"
                                "Released under the MIT licence.");
}

}  // namespace
}  // namespace korvane

#include "help_test.moc"
