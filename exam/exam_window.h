#pragma once

#include "data/database.h"
#include "data/store_failure.h"
#include "exam/practice_session.h"
#include "exam/question_overview.h"
#include "exam/session_checkpoint.h"
#include "shell/form_base.h"


#include <QElapsedTimer>
#include <QHash>

#include <array>

namespace quizdesk::data {
class FieldBinding;
class RecordView;
} // namespace quizdesk::data

class QCheckBox;
class QPushButton;
class QTimer;
class QRadioButton;

// The exam itself: one drawn question at a time from a view over the draw,
// with the candidate's marks bound to the answer sheet, the countdown that
// ends the exam, and the ways out to the show-answer and exhibit windows.
class Form211 : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    Form211();

    // For the exam overview: every drawn question's state in exam order
    // (empty with `error` set when the key cannot be read), a jump to one of
    // them, the time left as the clock shows it, and End Exam.
    QList<quizdesk::QuestionState> questionStates(QString *error) const;
    void goToQuestion(int row);
    int currentRow() const;
    QString timeLeftText() const;
    // What the time key says: "Question 4 of 20, 12 minutes 24 seconds left."
    QString positionAndTimeText() const;
    // Ends the exam: stores the marks of the question on screen, shows the
    // score sheet and unloads this window. Runs at most once per loading.
    // Answers that still cannot be stored are told first; End Exam and the
    // close box then let the candidate go back to the exam instead.
    void endExam();

signals:
    void timeLeftChanged(const QString &text);

protected:
    void onLoad() override;
    void onUnload() override;
    // Asks first; Yes ends the exam as End Exam does.
    void onCloseBox() override;

private:
    void setupViews();
    void setupAnswerControls();
    void setupNavigation();
    void setupClock();
    void setupAccessibility();
    void setupSpokenClock();
    void setupPageKeys();
    void sayPositionAndTime();
    void sayQuestion();
    void sayTimerState(bool running);

    void openQuestions();
    void reopenQuestions(const quizdesk::SessionCheckpoint &resume);
    void keepResumePoint();
    void forgetResumePoint();
    void applyAnswerControlRule();
    void showQuestionNumber();
    void showExhibitButton();
    void showQuestionAids();
    int currentQuestionId() const;

    void setupReviewAids();
    void setupStudyMode();
    void checkAnswer();
    bool showFeedback();
    bool isLocked() const;
    void showTimeLeft();
    void flagClicked(bool flagged);
    void openOverview();

    void optionClicked(int choice);
    // Keys 1 to 4 and A to D: ticks or clears the box of that choice, or
    // selects its option, as a click on it does.
    void choiceKeyPressed(int choice);
    void CmdNextQ_Click();
    void cmdPrevQ_Click();
    void Picture1_Click();
    void Command1_Click();
    void LblPause_Click();
    void Timer1_Timer();
    void startClock();
    qint64 secondsSinceLastTick();

    void endExamAtTimeUp();
    void finishExam(bool mayStay);

    // Tells the candidate which answers the view could not store, and why.
    void tellUnsavedAnswers();
    void tellShowAnswerFailed(quizdesk::data::StoreFailure failure, const QString &engineText);
    bool keepExamForUnsavedAnswers(bool mayStay);

    // Shows `name` and hides this window; false (and this window stays) when
    // that window is not available.
    bool swapTo(const QString &name);

    quizdesk::data::RecordView *m_iis = nullptr;
    quizdesk::data::RecordView *m_data1 = nullptr;
    quizdesk::data::FieldBinding *m_binding = nullptr;
    quizdesk::data::Database m_showAnswerDb;           // opened by Show Answer, kept until unload
    QTimer *m_timer1 = nullptr;
    qint64 m_elapsed = 0; // seconds the clock has counted, for the life of the object
    QElapsedTimer m_sinceTick; // real time since the last counted tick
    qint64 m_uncountedMs = 0;  // real time the ticks so far have not counted
    bool m_opening = false;
    bool m_ending = false;
    std::array<QCheckBox *, 4> m_checks{};
    std::array<QRadioButton *, 4> m_options{};
    QCheckBox *m_flag = nullptr;
    QPushButton *m_overview = nullptr;
    QHash<int, quizdesk::practice::StudyFeedback> m_feedback; // study mode: the checked questions' by ID, once judged
};
