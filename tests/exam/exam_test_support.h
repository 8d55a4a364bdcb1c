#pragma once

#include "exam/exam_state.h"
#include "shell/form_base.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "support/fixture_bank.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

// Helpers shared by the exam tests: stand-ins for the windows the exam leads
// to, a bank whose questions differ by ID, and the candidate's gestures.
namespace quizdesk::test {

// Stands in for the score sheet, show-answer and exhibit windows, which the
// exam only shows, hides, unloads and discards.
class StubWindow : public ui::FormBase {
public:
    explicit StubWindow(const QString &name) : FormBase(name, Placement::Maximized) {}
    int loads = 0;

protected:
    void onLoad() override { ++loads; }
};

inline void registerStub(const QString &name, bool available = true)
{
    if (available)
        ui::windows().add(name, [name] { return new StubWindow(name); });
    else
        ui::windows().add(name, [] { return static_cast<ui::FormBase *>(nullptr); });
}

// The main window and the exam's windows, with stubs for those the exam leads to.
inline void registerExamTestWindows()
{
    ui::registerShellWindows(ui::windows());
    ui::registerExamWindows(ui::windows());
    for (const char *name : {"Form3", "Form5", "Form2C"})
        registerStub(QString::fromUtf8(name));
}

// Odd IDs are single-answer questions, even ones multiple-answer; every fifth
// has an exhibit and the one after it an empty (not null) exhibit name.
inline bool isSingle(int id) { return id % 2 == 1; }
inline bool hasExhibit(int id) { return id % 5 == 0; }

inline void addExamQuestions(FixtureBank &bank, int exam, int count, int firstId = 1)
{
    std::vector<FixtureQuestion> questions;
    for (int id = firstId; id < firstId + count; ++id)
        questions.push_back({id, id % 3, isSingle(id) ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer"),
                             {1}, hasExhibit(id) ? QStringLiteral("ex%1.png").arg(id) : QString()});
    bank.addQuestions(exam, questions);
    bank.exec(QStringLiteral("UPDATE IIS_Exam%1 SET diagram1 = '' WHERE ID % 5 = 1").arg(exam));
}

inline ui::FormBase *openExam(int exam = 1)
{
    examState().SelectedExam = exam;
    return ui::windows().show(QStringLiteral("Form211"));
}

template <typename T = QWidget> T *control(QWidget *form, const char *name)
{
    return form->findChild<T *>(QString::fromUtf8(name));
}

inline int currentId(QWidget *exam) { return control<QLineEdit>(exam, "Text1")->text().toInt(); }
inline QString questionNumber(QWidget *exam) { return control<QLabel>(exam, "LblRec_Count")->text(); }
inline QString clock(QWidget *exam) { return control<QLabel>(exam, "lblClock")->text(); }

inline void click(QWidget *exam, const char *name) { QTest::mouseClick(control(exam, name), Qt::LeftButton); }

// Check boxes and option buttons without a caption take clicks on their indicator only.
inline void clickChoice(QWidget *exam, const QString &name)
{
    auto *button = exam->findChild<QAbstractButton *>(name);
    QStyleOptionButton option;
    option.initFrom(button);
    const auto element = qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->style()->subElementRect(element, &option, button).center());
}

inline void next(QWidget *exam) { click(exam, "CmdNextQ"); }
inline void previous(QWidget *exam) { click(exam, "cmdPrevQ"); }

// Moves on until the question on screen satisfies `wanted`; false when none does.
template <typename Pred> bool moveTo(QWidget *exam, Pred wanted)
{
    for (int i = 0; i < 100 && !wanted(currentId(exam)); ++i)
        next(exam);
    return wanted(currentId(exam));
}

// The clock's one-second tick, as the timer would deliver it.
inline void tick(QWidget *exam, int times = 1)
{
    auto *timer = control<QTimer>(exam, "Timer1");
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

inline QList<int> marks(const FixtureBank &bank, int id, int exam = 1)
{
    const auto row = bank.rows(QStringLiteral("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4 "
                                              "FROM IIS_Exam%1 WHERE ID = %2")
                                   .arg(exam)
                                   .arg(id))
                         .value(0);
    QList<int> result;
    for (const QVariant &value : row)
        result << (value.toInt() != 0 ? 1 : 0);
    return result;
}

inline bool isShown(const QString &name)
{
    const ui::FormBase *form = ui::windows().find(name);
    return form && form->isVisible();
}

} // namespace quizdesk::test
