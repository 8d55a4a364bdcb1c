#include "study/elapsed_clock.h"

#include "exam/clock_text.h"

#include <QLabel>
#include <QTimer>

namespace quizdesk::ui {

ElapsedClock::ElapsedClock(QObject *window, QLabel *display) : QObject(window), m_timer(new QTimer(window)), m_display(display)
{
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &ElapsedClock::tick);
}

void ElapsedClock::start()
{
    m_timer->setInterval(1000);
    m_timer->start();
}

void ElapsedClock::stop() { m_timer->stop(); }

void ElapsedClock::tick()
{
    ++m_seconds;
    if (m_display)
        m_display->setText(clockText(m_seconds));
}

} // namespace quizdesk::ui
