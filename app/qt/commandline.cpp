/*
 * A line edit that hands over what was typed by signal and lets Up and Down step through earlier
 * entries. enter() and recall() share history_, pos_ and draft_: pos_ equal to the history's size
 * stands for the line being typed, a lower value for an old entry.
 */
#include "gui/commandline.h"

#include <QKeyEvent>

namespace korvane {

CommandLine::CommandLine(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::returnPressed, this, &CommandLine::enter);
}

void CommandLine::setSecret(bool secret)
{
    const auto mode = secret ? QLineEdit::Password : QLineEdit::Normal;
    if (echoMode() != mode)
        setEchoMode(mode);
}

void CommandLine::enter()
{
    // Emitted before secret() is read, so a directly connected slot can still call setSecret() and
    // keep this line out of the history.
    emit aboutToEnter();
    const QString entered = text();
    if (!secret() && !entered.isEmpty() && (history_.empty() || history_.back() != entered))
        history_.push_back(entered);
    pos_ = history_.size();
    draft_.clear();
    clear();
    emit commandEntered(entered);
}

void CommandLine::recall(int step)
{
    if (history_.empty())
        return;
    if (pos_ == history_.size())
        draft_ = text();
    if (step < 0 && pos_ > 0)
        --pos_;
    else if (step > 0 && pos_ < history_.size())
        ++pos_;
    setText(pos_ == history_.size() ? draft_ : history_[pos_]);
}

void CommandLine::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        recall(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace korvane
