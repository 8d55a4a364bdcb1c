#pragma once

#include <QString>
#include <QVariant>

class QObject;

// What one window decides and a later one needs travels through these eight
// program-wide values; windows pass each other no arguments. The record
// exists once per run, starts empty and is never saved.
namespace quizdesk {

struct ExamState {
    int SelectedExam = 0;       // 1-3 taking exam n, 11/22/33 reviewing it, 0 none
    QString CandidateName;
    int ExamMinutes = 0;
    int QuestionCount = 0;
    int PassScore = 0;
    int QuestionNumber = 0;
    QVariant ExhibitName;       // a diagram1 value as read: may be null
    int ReviewedExam = 0;       // exam whose wrong answers are paged through

    // Null and the empty text both mean "no exhibit".
    bool hasExhibit() const { return !ExhibitName.isNull() && !ExhibitName.toString().isEmpty(); }
};

ExamState &examState();

// Sets ExamMinutes to the edition's time limit (a retake's own limit during a
// retake); the exam clock runs it at every tick before reading ExamMinutes.
void SetExamMinutes();

// Sets the score sheet's title label and PassScore, then the pass-score label
// to PassScore followed by "/1000". The labels are any objects with a "text"
// property (the score sheet's QLabels).
void SetExamTitleAndPassScore(QObject *examTitleLabel, QObject *passScoreLabel);

// A practice session's code: its questions, of any exams, are copied into
// an answer sheet and key of its own (IIS_Exam4, IIS_Exam44) and taken as
// an exam is.
constexpr int kPracticeExam = 4;

// Exams 1-3 and a practice session: what the exam window takes.
inline bool isTakenExam(int code) { return (code >= 1 && code <= 3) || code == kPracticeExam; }

// Table names selected by an exam code (1-4 or 11/22/33); empty for others.
QString answerSheetFor(int examCode);
QString answerKeyFor(int examCode);

} // namespace quizdesk
