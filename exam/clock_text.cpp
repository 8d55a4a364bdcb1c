#include "exam/clock_text.h"

namespace quizdesk {

QString clockText(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - 60 * hours;
    const qint64 rest = seconds - 60 * minutes - 3600 * hours;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

qint64 remainingSeconds(qint64 limitSeconds, qint64 elapsed) { return elapsed >= limitSeconds ? 0 : limitSeconds - elapsed; }

} // namespace quizdesk
