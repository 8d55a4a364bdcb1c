#pragma once

#include "exam/practice_session.h"
#include "results/history_store.h"
#include "shell/form_base.h"

#include <QHash>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// Custom Practice: the candidate chooses exams, objectives, a count, a time
// limit and a mode, and the session is drawn from what they keep missing
// (or plainly at random) and taken in the exam window.
class frmPractice : public quizdesk::ui::FormBase {
    Q_OBJECT
public:
    frmPractice();

protected:
    // Reads the syllabus and the candidate's history anew at every opening.
    void onLoad() override;
    void onCloseBox() override { unload(); }

private:
    QLayout *setupChoices();
    QLayout *setupButtons();

    void fillTree();
    void showCounts();
    void tickWeakest();
    void tickAll(bool ticked);
    void candidateChanged();
    void readHistory();

    QList<int> chosenExams() const;
    QStringList chosenObjectives() const;
    // The questions of the chosen exams and objectives; none, with `clash`
    // set, when two chosen exams give one ID to different questions.
    QList<quizdesk::practice::PoolQuestion> pool(QString *clash = nullptr) const;
    void start();

    QLineEdit *m_name = nullptr;
    QList<QCheckBox *> m_exams;
    QTreeWidget *m_tree = nullptr;
    QSpinBox *m_count = nullptr;
    QCheckBox *m_limit = nullptr;
    QSpinBox *m_minutes = nullptr;
    QButtonGroup *m_mode = nullptr;
    QCheckBox *m_focus = nullptr;
    QPushButton *m_start = nullptr;
    QLabel *m_reason = nullptr;
    bool m_filling = false;
    int m_wanted = 20; // questions asked for; fewer when the pool holds fewer

    QList<quizdesk::practice::SyllabusObjective> m_objectives;
    QList<quizdesk::practice::PoolQuestion> m_questions;
    QStringList m_categoryNames;
    QHash<QString, quizdesk::history::Readiness> m_readiness; // by objective key
};
