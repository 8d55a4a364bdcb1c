#pragma once

#include "exam/exam_state.h"
#include "platform/clock.h"
#include "shell/form_base.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include <set>

// What the results tests share: putting an ended exam into a fixture bank
// (the drawn questions and the candidate's marks) and opening its windows.
namespace quizdesk::test {

// Numbers 1..count (or first..first+count-1) as question IDs.
inline std::vector<int> idRange(int count, int first = 1)
{
    std::vector<int> ids;
    for (int id = first; id < first + count; ++id)
        ids.push_back(id);
    return ids;
}

// Puts `ids` into tblRandom as the exam's draw.
inline void drawn(const FixtureBank &bank, const std::vector<int> &ids)
{
    bank.exec(QStringLiteral("DELETE FROM tblRandom"));
    int n = 0;
    for (int id : ids)
        bank.exec(QStringLiteral("INSERT INTO tblRandom (sl_no, ID) VALUES (%1, %2)").arg(++n).arg(id));
}

// Marks the questions `ids` of exam n exactly as their key does.
inline void answerCorrectly(const FixtureBank &bank, int exam, const std::vector<int> &ids)
{
    for (int id : ids)
        bank.exec(QStringLiteral("UPDATE IIS_Exam%1 SET correctanswer1 = k.correctanswer1, correctanswer2 = k.correctanswer2, "
                                 "correctanswer3 = k.correctanswer3, correctanswer4 = k.correctanswer4 "
                                 "FROM (SELECT * FROM IIS_Exam%1%1 WHERE ID = %2) AS k WHERE IIS_Exam%1.ID = %2")
                      .arg(exam)
                      .arg(id));
}

// Sets the candidate's four marks of one question (choices 1-4 listed).
inline void mark(const FixtureBank &bank, int exam, int id, std::vector<int> choices)
{
    const auto on = [&choices](int c) { return std::find(choices.begin(), choices.end(), c) != choices.end() ? 1 : 0; };
    bank.exec(QStringLiteral("UPDATE IIS_Exam%1 SET correctanswer1 = %3, correctanswer2 = %4, correctanswer3 = %5, "
                             "correctanswer4 = %6 WHERE ID = %2")
                  .arg(exam)
                  .arg(id)
                  .arg(on(1))
                  .arg(on(2))
                  .arg(on(3))
                  .arg(on(4)));
}

inline int markedCount(const FixtureBank &bank, int exam)
{
    return bank.scalar(QStringLiteral("SELECT count(*) FROM IIS_Exam%1 WHERE correctanswer1 <> 0 OR correctanswer2 <> 0 "
                                      "OR correctanswer3 <> 0 OR correctanswer4 <> 0")
                           .arg(exam))
        .toInt();
}

// Lets discarded windows go.
inline void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline ui::FormBase *visibleWindow(const char *name)
{
    ui::FormBase *form = ui::windows().find(QString::fromUtf8(name));
    return form && form->isVisible() ? form : nullptr;
}

inline QString labelText(ui::FormBase *form, const char *name)
{
    auto *label = form->findChild<QLabel *>(QString::fromUtf8(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromUtf8(name));
}

inline void click(ui::FormBase *form, const char *button)
{
    auto *control = form->findChild<QAbstractButton *>(QString::fromUtf8(button));
    QVERIFY2(control, button);
    QTest::mouseClick(control, Qt::LeftButton);
}

// The ID of the question the exam window shows.
inline int questionOnScreen(ui::FormBase *exam)
{
    return exam->findChild<QLineEdit *>(QStringLiteral("Text1"))->text().toInt();
}

// Ticks choice 1-4 of a single-answer question; option buttons without a
// caption take clicks on their indicator only.
inline void choose(ui::FormBase *exam, int choice)
{
    auto *option = exam->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(choice));
    QStyleOptionButton style;
    style.initFrom(option);
    QTest::mouseClick(option, Qt::LeftButton, {},
                      option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option).center());
}

// Ends exam n as the exam window would: the score sheet is created and shown.
inline ui::FormBase *showScoreSheet(int exam, const QString &candidate = QStringLiteral("Alice Example"))
{
    examState().SelectedExam = exam;
    examState().CandidateName = candidate;
    return ui::windows().show(QStringLiteral("Form3"));
}

// Opens `name` (Form3 or Form41) over an ended exam 1 with a few wrong answers.
inline ui::FormBase *openPrintableWindow(const QString &name)
{
    ui::FormBase *sheet = showScoreSheet(1);
    if (name == QLatin1String("Form3"))
        return sheet;
    click(sheet, "CmdAnswers");
    return visibleWindow(qPrintable(name));
}

inline void fillPrintBank(FixtureBank &fixture)
{
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    answerCorrectly(fixture, 1, idRange(60));
}

// A clock that stands still until the test moves it.
class FixedClock final : public platform::Clock {
public:
    explicit FixedClock(QDateTime at) : time(std::move(at)) { platform::setClock(this); }
    ~FixedClock() override { platform::setClock(nullptr); }
    QDateTime now() const override { return time; }
    QDateTime time;
};

// A stand-in exhibit window for builds where none is registered yet.
inline void ensureExhibitWindow()
{
    if (!ui::windows().has(QStringLiteral("Form2C")))
        ui::windows().add(QStringLiteral("Form2C"),
                          [] { return new ui::FormBase(QStringLiteral("Form2C"), ui::FormBase::Placement::Normal); });
}

inline void registerWindowsOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ui::registerFontSubstitutes();
    ui::registerAllWindows(ui::windows());
    ensureExhibitWindow();
}

} // namespace quizdesk::test
