#pragma once

// The real main window on a working directory of its own, for the tests of
// the shell: the directory with its configuration files and button pictures,
// and the window shown offscreen after its start-up sequence.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/application.h"
#include "gui/mainwindow.h"
#include "gui/spotpane.h"
#include "root/client.h"
#include "window/catalogue.h"

namespace korvane::test {

// A working directory in a temporary directory: korvane.cfg with the given
// settings (none when empty), empty alert and pattern files and the two
// button pictures (green and red squares).
class WorkDir {
public:
    explicit WorkDir(const std::string& settings)
    {
        if (!settings.empty())
            write("korvane.cfg", settings);
        write("kralert.cfg", "");
        write("krpattern.cfg", "");
        QDir(dir_.path()).mkpath(QStringLiteral("images"));
        for (auto [name, colour] : {std::pair{"images/green.bmp", Qt::green}, std::pair{"images/red.bmp", Qt::red}}) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(colour);
            image.save(dir_.filePath(QLatin1String(name)), "BMP");
        }
    }
    // Writes a file of the directory (its folder must exist).
    void write(const char* name, const std::string& content)
    {
        QFile f(dir_.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write(content.data(), static_cast<qint64>(content.size()));
    }
    void mkdir(const char* name) { QDir(dir_.path()).mkpath(QLatin1String(name)); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Settings naming one cluster server on 127.0.0.1.
inline std::string clusterSettings(int port, const std::string& more = "maxlines=500\n")
{
    return more + "DXC=127.0.0.1:" + std::to_string(port) + "\n";
}

// The message boxes open on screen.
inline std::vector<QMessageBox*> openBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

// A shown window after its start-up sequence, mirrored. Message boxes left
// open go with it.
class Window {
public:
    explicit Window(const WorkDir& dir) : app(dir.path()), form(app)
    {
        form.show();
        started = QTest::qWaitFor([this] { return form.startedUp(); });
        QTest::qWait(20);
        form.mirror();
    }
    ~Window()
    {
        for (QMessageBox* box : openBoxes())
            box->close();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Client& client() { return form.client(); }
    QAction* action(const char* name) { return form.findChild<QAction*>(QLatin1String(name)); }
    template <class T> T* child(const char* name) { return form.findChild<T*>(QLatin1String(name)); }
    QString paneText(ViewId id) { return form.pane(id)->toPlainText(); }
    // Selects a page as a click on its tab does.
    void select(std::string_view pageName)
    {
        const PageIndex p = pageByName(pageName);
        QTabWidget* c = form.pageControl(p < kViewCount ? parentControl(p) : PageControl::Main);
        c->setCurrentWidget(form.page(p));
        form.mirror();
    }

    Application app;
    MainWindow form;
    bool started = false;
};

// The captions of the entries of the menus among menus that are open
// (separators left out), choosing the one named choose if given; every such
// menu is closed afterwards.
inline QStringList openMenuCaptions(const QList<QMenu*>& menus, const QString& choose = {})
{
    QStringList captions;
    for (QMenu* menu : menus) {
        if (!menu->isVisible())
            continue;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            captions << a->text();
            if (a->text() == choose)
                a->trigger();
        }
        menu->close();
    }
    return captions;
}

}  // namespace korvane::test
