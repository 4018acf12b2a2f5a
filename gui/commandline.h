#pragma once

#include <QLineEdit>
#include <QString>

#include <cstddef>
#include <vector>

class QKeyEvent;

namespace korvane {

// The line the user types commands into. Enter sends the text and clears
// the line; Up and Down recall the commands entered in this run, and Down
// past the newest brings back what was being typed before the recall. A
// command equal to the one entered just before it is not stored twice.
//
// In the secret mode (a server that takes over the echo is asking for a
// password) the typing is masked, and what is entered then is sent but not
// kept for recall.
class CommandLine : public QLineEdit {
    Q_OBJECT
public:
    explicit CommandLine(QWidget* parent = nullptr);

    void setSecret(bool secret);
    bool secret() const { return echoMode() != QLineEdit::Normal; }

    // The commands kept for recall, oldest first.
    const std::vector<QString>& history() const { return history_; }

    // Steps through the history: -1 to the one before, +1 to the one after.
    void recall(int step);

signals:
    // Enter was pressed, before the text is taken: the owner brings the
    // secret mode up to date here, since the server may just have taken over
    // the echo.
    void aboutToEnter();
    // The text to send (possibly empty); the line is already cleared.
    void commandEntered(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enter();

    std::vector<QString> history_;
    std::size_t pos_ = 0;  // history_.size() while not recalling
    QString draft_;
};

}  // namespace korvane
