#pragma once

#include "exam/question_overview.h"
#include "shell/form_base.h"

class QButtonGroup;
class QLabel;
class QStandardItemModel;
class QTableView;
class Form211;

// Every drawn question of the running exam at a glance, modal over the exam
// window: its state in words and its flag, filtered to all, the unanswered
// or the flagged, with the time left ticking on. A question chosen here is
// shown in the exam window; End Exam here is the exam window's own.
class frmOverview : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    frmOverview();

protected:
    // Reads the exam window's questions anew at every opening.
    void onLoad() override;
    void onCloseBox() override { closeOverview(); }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *setupFilters();
    QLayout *setupButtons();
    void showRows();
    int chosenRow() const;

    void goToQuestion();
    void endExam();
    void closeOverview();

    Form211 *exam() const;

    QLabel *m_timeLeft = nullptr;
    QLabel *m_counts = nullptr;
    QButtonGroup *m_filters = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<quizdesk::QuestionState> m_questions;
};
