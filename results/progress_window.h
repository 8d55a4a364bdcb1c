#pragma once

#include "results/history_store.h"
#include "shell/form_base.h"

class QChartView;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The candidate's progress across exams, read from the history: every
// attempt, the score trend of each exam against the pass mark, and how ready
// each category is. From here the history is exported or deleted, and the
// questions answered wrongly of late are taken again as a retake.
class ProgressWindow : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    ProgressWindow();

protected:
    // Reads the history anew at every opening.
    void onLoad() override;
    void onCloseBox() override { closeWindow(); }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *setupAttempts();
    QWidget *setupChart();
    QWidget *setupReadiness();
    QLayout *setupButtons();

    void refresh();
    void showAttempts(const QList<quizdesk::history::AttemptRecord> &attempts);
    void showChart(const QList<quizdesk::history::AttemptRecord> &attempts);
    void showReadiness(const QList<quizdesk::history::Readiness> &rows);
    void chooseRetakeExam(const QList<quizdesk::history::AttemptRecord> &attempts);

    void exportCsv();
    void deleteHistory();
    void retakeWrongAnswers();
    void followSession();
    void closeWindow();

    bool openStore(quizdesk::history::HistoryStore &store);
    void tell(const QString &message, bool warning = true);

    QLabel *m_summary = nullptr;
    QTableView *m_attempts = nullptr;
    QStandardItemModel *m_attemptModel = nullptr;
    QChartView *m_chart = nullptr;
    QWidget *m_readinessRows = nullptr;
    QGridLayout *m_readinessGrid = nullptr;
    QComboBox *m_retakeExam = nullptr;
    QPushButton *m_retake = nullptr;
};
