#include "gui/demologin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "gui/application.h"
#include "gui/mainwindow.h"
#include "gui/tests/windowfixture.h"
#include "root/client.h"
#include "telnet/qt/tests/testserver.h"
#include "window/views.h"

namespace korvane {
namespace {

// A working directory whose only cluster server is the test server.
class DemoDir : public test::WorkDir {
public:
    explicit DemoDir(int port) : test::WorkDir(test::clusterSettings(port)) {}
};

struct PromptCase {
    const char* name;
    const char* before;  // sent first: no prompt, nothing is answered
    const char* prompt;
    // The page on screen when the prompt comes: RBN > ALL, where the command
    // line sends to the RBN, or the spot board, where it is hidden.
    PageIndex page = pageOf(ViewId::MemoRBNAll);
};

class DemoLoginPrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(DemoLoginPrompt, ConnectsAndAnswersThePromptOnceFromTheDxPage)
{
    test::TestServer server;
    DemoDir dir(server.port());
    Application app(dir.path());
    MainWindow form(app);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startedUp(); }));

    auto* login = new DemoLogin(form, QStringLiteral("N0CALL"));
    login->start();
    ASSERT_TRUE(server.waitForPeer());

    server.write(GetParam().before);
    QTest::qWait(5 * DemoLogin::kPollMs);
    EXPECT_EQ(server.received, "");

    // The command line sends to the RBN from there, or is not on screen; the
    // answer still goes to the cluster.
    if (GetParam().page == kBoardPage) {
        form.pageControl(PageControl::Main)->setCurrentWidget(form.page(kBoardPage));
        ASSERT_FALSE(form.client().views().commandLineVisible());
    } else {
        form.pageControl(PageControl::Main)->setCurrentWidget(form.page(pageOf(Group::RBN)));
        form.pageControl(PageControl::Rbn)->setCurrentWidget(form.page(GetParam().page));
        ASSERT_FALSE(form.client().views().commandToCluster());
    }
    form.mirror();

    server.write(GetParam().prompt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.received.empty(); }));
    EXPECT_EQ(server.received, "N0CALL\r\n");

    // A second prompt is left to the user.
    server.write(GetParam().prompt);
    QTest::qWait(5 * DemoLogin::kPollMs);
    EXPECT_EQ(server.received, "N0CALL\r\n");
    EXPECT_EQ(form.pageControl(PageControl::Main)->currentWidget(), form.page(pageOf(ViewId::MemoDX)));
}

INSTANTIATE_TEST_SUITE_P(Prompts, DemoLoginPrompt,
                         ::testing::Values(PromptCase{"Login", "\r\nWelcome to the node.\r\n\r\n", "login: "},
                                           PromptCase{"EnterYourCall", "Hello\r\n", "Please enter your call: "},
                                           PromptCase{"UpperCaseWithLineEnd", "Node DEMO-1\r\n", "LOGIN:\r\n"},
                                           PromptCase{"FromTheSpotBoard", "\r\nWelcome to the node.\r\n\r\n",
                                                      "login: ", kBoardPage}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
