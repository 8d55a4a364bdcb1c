#pragma once

#include "results/history_recorder.h"
#include "exam/practice_session.h"
#include "results/history_store.h"
#include "shell/form_base.h"

#include <QHash>

#include <memory>

class QChartView;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace quizdesk::history {
class AttemptTableModel;
}

// The candidate's progress across exams, read from the history, one
// candidate at a time: a verdict first (the last unaided exams against the
// pass mark, the categories to study next), then every attempt, the score
// trend of each exam, and how ready each category is. From here the history
// is exported or deleted, and the questions answered wrongly of late, or
// flagged in the last attempt, are taken again as a retake. When the history
// cannot be read the window says why and offers what can help.
class ProgressWindow : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    ProgressWindow();
    ~ProgressWindow() override;

protected:
    // Reads the history anew at every opening.
    void onLoad() override;
    void onCloseBox() override { closeWindow(); }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *setupCandidate();
    QWidget *setupFailure();
    QWidget *setupAttempts();
    QWidget *setupChart();
    QWidget *setupReadiness();
    QWidget *setupClassLine();
    QLayout *setupButtons();

    // Reads the history of the candidate shown; `lastUsed` shows the one named
    // last instead.
    void refresh(bool lastUsed = false);
    void showCandidates(const QStringList &names, const QString &chosen);
    void showSummary(const QList<int> &lastScores, const QList<quizdesk::history::Readiness> &rows, bool anyAttempt);
    void showChart(const quizdesk::history::Trend &trend);
    void showReadiness(QList<quizdesk::history::Readiness> rows);
    // One row of the readiness list: a category's, or (indented) one of its
    // objectives'; `id` ends the controls' object names.
    void addReadinessRow(int gridRow, const QString &name, const quizdesk::history::Readiness &r, const QString &id,
                         bool objective);
    // Shows or hides the objectives under category `category`, reading their
    // readiness the first time.
    void showObjectives(int category, bool shown);
    void showClassStatus();
    void classFetched(int added, const QString &error);
    void openClassWindow();
    void showFailure(quizdesk::history::Failure failure, const QString &error);
    void clearAll();
    void chooseRetakeExam(const quizdesk::history::AttemptRecord &latest);

    void candidateChosen();
    void exportCsv();
    void deleteHistory();
    void retakeWrongAnswers() { retake(quizdesk::history::RetakeKind::WrongAnswers); }
    void retakeFlagged() { retake(quizdesk::history::RetakeKind::Flagged); }
    void retake(quizdesk::history::RetakeKind kind);
    void startNewHistory();
    void followSession();
    void closeWindow();

    bool openStore(quizdesk::history::HistoryStore &store);
    void tell(const QString &message, bool warning = true);
    QString candidate() const;
    void enableActions();

    QComboBox *m_candidates = nullptr;
    QLabel *m_summary = nullptr;
    QFrame *m_failureBox = nullptr;
    QLabel *m_failureText = nullptr;
    QPushButton *m_retryRead = nullptr;
    QPushButton *m_startNew = nullptr;
    quizdesk::history::Failure m_failure = quizdesk::history::Failure::None;
    QTableView *m_attempts = nullptr;
    quizdesk::history::AttemptTableModel *m_attemptModel = nullptr;
    QChartView *m_chart = nullptr;
    QWidget *m_readinessRows = nullptr;
    QGridLayout *m_readinessGrid = nullptr;
    // The syllabus of the question database, for the objectives under each
    // category; empty for a database without one.
    QList<quizdesk::practice::SyllabusObjective> m_objectives;
    QList<quizdesk::practice::PoolQuestion> m_questions;
    // Per category: the grid row of its first objective, and once filled,
    // the row after its last.
    QHash<int, int> m_objectiveRow;
    QHash<int, int> m_objectivesFilled;
    QFrame *m_classBox = nullptr;
    QLabel *m_classText = nullptr;
    QPushButton *m_sendNow = nullptr;
    QComboBox *m_retakeExam = nullptr;
    QPushButton *m_retake = nullptr;
    QPushButton *m_retakeFlagged = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_hasAttempts = false;
    bool m_filling = false;
};
