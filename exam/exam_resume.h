#pragma once

#include "exam/session_checkpoint.h"

#include <QString>

// An exam cut short by a power cut, a crash or a kill is offered back at the
// next start.
namespace quizdesk::ui {

// "Resume Exam #2 for Bob? 15 questions answered, 01:02:11 left."
QString resumeQuestion(const SessionCheckpoint &checkpoint);

// At start-up, with the main window on screen: asks whether to take up the
// exam an earlier run left running. Yes opens it on the question last shown,
// with its marks and the time it had left; No records it in the progress
// history as not finished and clears its marks. Nothing is asked when no exam
// was left running.
void offerInterruptedExam();

} // namespace quizdesk::ui
