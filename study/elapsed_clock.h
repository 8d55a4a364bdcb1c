#pragma once

#include <QObject>

class QLabel;
class QTimer;

// The elapsed-time clock of the review and show-answer windows: a one-second
// timer named Timer1 that counts up and shows HH:MM:SS in its label. The count
// is 64 bits wide, so a clock left running for days never wraps.
namespace quizdesk::ui {

class ElapsedClock : public QObject {
    Q_OBJECT
public:
    // The timer becomes a child of `window`; `display` shows the time.
    ElapsedClock(QObject *window, QLabel *display);

    void start();
    void stop();
    qint64 seconds() const { return m_seconds; }

    // One tick of Timer1: one more second, shown at once.
    void tick();

private:
    QTimer *m_timer;
    QLabel *m_display;
    qint64 m_seconds = 0;
};

} // namespace quizdesk::ui
