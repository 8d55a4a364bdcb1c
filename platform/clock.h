#pragma once

#include <QDateTime>

// The system's date and time, behind a seam so that tests can fix them.
namespace quizdesk::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The clock in use; the system clock unless a test installed another.
Clock &clock();
// Installs `replacement` (not owned; null restores the system clock).
void setClock(Clock *replacement);

} // namespace quizdesk::platform
