#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "telnet/link.h"
#include "window/catalogue.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace korvane {

class Application;
class Client;
class CommandLine;
class SpotBoardPage;
class SpotPane;
class TelnetConnection;

// The main window. It composes the widgets from the view catalogue, passes
// every toolkit event into Client and mirrors the model back into the widgets
// in batches: after a handler a short single-shot timer brings every changed
// pane and caption up to date at once.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window of the application's core, on its ports.
    explicit MainWindow(Application& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    Client& client() { return *client_; }
    bool startedUp() const { return startedUp_; }

    // Brings the widgets up to the model now.
    void mirror();

    // The pane of a view for reading, brought up to date first: a mirror
    // that is due runs now, and a pane off screen, otherwise drawn only when
    // it comes on screen, is brought up to its view.
    SpotPane* pane(ViewId id);
    QTabWidget* pageControl(PageControl c) const { return controls_[static_cast<std::size_t>(c)]; }
    QWidget* page(PageIndex p) const { return pages_[p]; }
    // The "Spots" page: the spot board's table.
    SpotBoardPage* boardPage() const { return boardPage_; }

    // Where Help > Documentation looks for the README, first found first;
    // documentationCandidates() unless set.
    void setDocumentationFiles(const QStringList& files) { documentationFiles_ = files; }

signals:
    // The start-up sequence has run (whether or not a step failed).
    void startUpFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupMenus();
    // Help > Documentation: the installed README in the desktop's viewer.
    void showDocumentation();
    QWidget* setupServerBar();
    QTabWidget* setupPages();
    QWidget* makeViewPage(const ViewSpec& spec);
    QWidget* makePageControlPage(const GroupSpec& group);
    QWidget* makeTestPage();
    QWidget* makeBoardPage();
    void setupCommandLine();
    void setupTimers();
    void wireConnections();

    // Runs one event's handler in the core and schedules the mirror.
    void handle(const std::function<void()>& body);
    void scheduleMirror();
    // Arms the care timer for the next deadline of either connection's care.
    void armCareTimer();
    void mirrorPages();
    void mirrorWindow();
    void mirrorSecretEntry();
    void setPicture(QPushButton* button, const std::string& picture, std::string& shown);
    static void showFigures(QLabel* label, const QString& text);

    void onCurrentChanged(QTabWidget* control, int index);
    void onFocusChanged(QWidget* now);

    // Double clicks in the views that act on them.
    void wireLookups();
    void onLineDoubleClicked(ViewId id, int line, int column, const QString& text);
    // The country of the call under the pointer in the spot views.
    void wireCountryToolTips();
    // "Tune to …" in the context menu of the views that hold spots.
    void wireTuneMenus();

    QString workDir_;
    QStringList documentationFiles_;
    TelnetConnection* cluster_;
    TelnetConnection* rbn_;
    Client* client_;

    std::array<SpotPane*, kViewCount> panes_{};
    std::array<QWidget*, kPageCount> pages_{};
    std::array<QTabWidget*, kPageControlCount> controls_{};

    QComboBox* hosts_ = nullptr;
    QWidget* wcyPanel_ = nullptr;
    QLabel* wcyLine1Label_ = nullptr;
    QLabel* wcyLine2Label_ = nullptr;
    QLabel* rigLabel_ = nullptr;  // the radio's frequency and mode, shown while rig= is set
    QPushButton* muteAllButton_ = nullptr;
    QPushButton* muteRbnButton_ = nullptr;
    CommandLine* commandLine_ = nullptr;
    SpotBoardPage* boardPage_ = nullptr;
    QLineEdit* testLineEdit_ = nullptr;
    QPushButton* testLineButton_ = nullptr;
    // The controls of each link, by LinkId.
    struct LinkWidgets {
        QAction* connect = nullptr;
        QAction* disconnect = nullptr;
        QPushButton* button = nullptr;
        std::string shownPicture;
    };
    std::array<LinkWidgets, 2> links_;
    QTimer* mirrorTimer_ = nullptr;
    // Since the last mirror began, and the shortest time between two.
    QElapsedTimer lastMirror_;
    int mirrorInterval_ = 0;
    QTimer* careTimer_ = nullptr;  // single shot, for Client::careTick

    std::vector<PageIndex> forcedSelections_;
    std::vector<std::string> shownHosts_;
    QPointer<QWidget> lastFocus_;  // the focus widget inside this window
    bool syncing_ = false;         // the mirror is moving widgets: no events into the core
    bool pagesShown_ = false;      // captions and tabs mirrored at least once
    bool shownOnce_ = false;
    bool startedUp_ = false;
    bool hostsFocusDone_ = false;
};

}  // namespace korvane
