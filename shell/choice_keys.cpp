/*
 * Turns key presses in a window into choice indices. The constructor puts one filter on the window
 * and on each child it holds at that moment. eventFilter() lets key presses in editable boxes
 * through, maps the rest through choiceOf(), and on a match emits choicePressed() and swallows the
 * key.
 */
#include "shell/choice_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace quizdesk::ui {

namespace {

// Only editable line or multi-line boxes count; a read-only box gives its letters to the choices.
bool takesTyping(const QObject *watched)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(watched))
        return !line->isReadOnly();
    if (const auto *box = qobject_cast<const QPlainTextEdit *>(watched))
        return !box->isReadOnly();
    return false;
}

} // namespace

ChoiceKeys::ChoiceKeys(QWidget *window) : QObject(window)
{
    window->installEventFilter(this);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls)
        control->installEventFilter(this);
}

int ChoiceKeys::choiceOf(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    const int code = key->key();
    // Key_3 and Key_C both give 2; Shift is not tested, so it does not stop a choice.
    if (code >= Qt::Key_1 && code <= Qt::Key_4)
        return code - Qt::Key_1;
    if (code >= Qt::Key_A && code <= Qt::Key_D)
        return code - Qt::Key_A;
    return -1;
}

bool ChoiceKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || takesTyping(watched))
        return false;
    const int choice = choiceOf(static_cast<QKeyEvent *>(event));
    if (choice < 0)
        return false;
    emit choicePressed(choice);
    return true;
}

} // namespace quizdesk::ui
