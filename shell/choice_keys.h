#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Keys 1 to 4 and A to D stand for the four choices of the question on
// screen. A ChoiceKeys watches a window and every control on it and reports
// such a key as the choice's index; the key goes no further. A key with Ctrl
// or Alt passes on, so access keys keep their meaning, and so does every key
// typed into an editable text box.
namespace quizdesk::ui {

class ChoiceKeys : public QObject {
    Q_OBJECT
public:
    // Watches `window` and the controls it holds now.
    explicit ChoiceKeys(QWidget *window);

    // 0 to 3 for the keys of choices A to D, -1 for any other key.
    static int choiceOf(const QKeyEvent *key);

signals:
    void choicePressed(int choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quizdesk::ui
