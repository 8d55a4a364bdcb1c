#pragma once

#include <QString>

// Clock arithmetic shared by the exam's countdown and the elapsed-time clocks.
namespace quizdesk {

// Hours, minutes and seconds, each with at least two digits, joined by ":".
// Hours are not cut at 24 or 99: 100 hours show as 100:00:00.
QString clockText(qint64 seconds);

// Seconds left of an exam of `limitSeconds` after `elapsed` ticks, never negative.
qint64 remainingSeconds(qint64 limitSeconds, qint64 elapsed);

} // namespace quizdesk
