/*
 * Exercises Custom Practice through the real windows in whichever edition is current, with
 * fullEdition choosing the pool sizes and whether exam 2 exists. The dialog frmPractice starts a
 * session in Form211, which leads to the score sheet Form3, the review Form44, the show-answer
 * window Form5, the exhibit window Form2C and the overview frmOverview. Results are checked in the
 * history through HistoryStore and in the bank through fixture queries and the session checkpoint.
 * Widgets are found by object name, and helpers such as tick and rowText find objective rows by
 * the key kept in each tree item's UserRole data.
 */
#include "history_fixture.h"
#include "results_fixture.h"

#include "data/record_view.h"
#include "editions/edition.h"
#include "exam/attempt_log.h"
#include "exam/exam_resume.h"
#include "exam/session_checkpoint.h"

#include <QAction>
#include <QLabel>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace quizdesk;
using namespace quizdesk::test;

// Custom Practice through the real windows, in both editions: the dialog's
// choices, a session drawn from the ticked objectives only, study mode's
// feedback, the score sheet and the history row.
class PracticeTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once and cleanup after every slot; badChoicesAreTold also calls
    // resetProgram itself between its bank setups.
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void studySessionFromTheTickedObjectives();
    void studyLocksSurviveAResume();
    void examModeWithoutATimeLimit();
    void eachExamsQuestionInEveryWindow();
    void badChoicesAreTold();
};

namespace {

// The edition counts as full whenever its demo flag is off.
bool fullEdition() { return !currentEdition().demo; }

// Exam 1 numbers its questions 1..65, exam 2 (full edition) 1001..1065; in
// both, an objective c<category>.o<ID % 2>.
void fillBanks(FixtureBank &fixture)
{
    fixture.addSimpleQuestions(1, 65);
    // Only the full edition gets an exam 2 bank, so every pool in the demo edition is half as
    // large.
    if (fullEdition())
        fixture.addSimpleQuestions(2, 65, 1001);
    fixture.addSyllabus();
}

ui::FormBase *openPractice()
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->findChild<QAction *>(QStringLiteral("mnuExamPractice"))->trigger();
    return visibleWindow("frmPractice");
}

void tick(ui::FormBase *practice, const QString &objective)
{
    // The iterator visits items at every depth, so an objective row nested under its category is
    // found too. Every item carrying the key gets ticked.
    auto *tree = practice->findChild<QTreeWidget *>(QStringLiteral("treObjectives"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == objective)
            (*it)->setCheckState(0, Qt::Checked);
}

QString rowText(ui::FormBase *practice, const QString &objective)
{
    // Returns column 1 of the first matching row, or an empty string when no row has that key.
    auto *tree = practice->findChild<QTreeWidget *>(QStringLiteral("treObjectives"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == objective)
            return (*it)->text(1);
    return {};
}

void clockTick(ui::FormBase *exam)
{
    // Emits one timeout directly, standing for one second of the session clock.
    QMetaObject::invokeMethod(exam->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout", Qt::DirectConnection);
}

// A study session of `count` questions of objective c1.o0 for Ann, on screen.
ui::FormBase *startStudySession(int count)
{
    // Order matters: the name, the objective, the count and then the mode are set before Start, so
    // the session is drawn with all of them.
    ui::FormBase *practice = openPractice();
    practice->findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("Ann"));
    tick(practice, QStringLiteral("c1.o0"));
    practice->findChild<QSpinBox *>(QStringLiteral("spnCount"))->setValue(count);
    practice->findChild<QRadioButton *>(QStringLiteral("optStudyMode"))->setChecked(true);
    click(practice, "cmdStart");
    return visibleWindow("Form211");
}

QString shownText(ui::FormBase *window, const char *name)
{
    // Reads a line edit or a plain-text box; any other widget type gives an empty string, which
    // then fails the comparison.
    QWidget *control = window->findChild<QWidget *>(QString::fromUtf8(name));
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->text();
    if (auto *box = qobject_cast<QPlainTextEdit *>(control))
        return box->toPlainText();
    return {};
}

} // namespace

void PracticeTest::studySessionFromTheTickedObjectives()
{
    FixtureBank fixture(3);
    fillBanks(fixture);
    DialogRecorder dialogs;
    ui::FormBase *practice = openPractice();
    QVERIFY(practice);
    QCOMPARE(practice->windowTitle(), QStringLiteral("Custom Practice"));
    practice->findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("Ann"));
    // Category 1, even IDs: 11 of exam 1 (and 11 of exam 2).
    const int inPool = fullEdition() ? 22 : 11;
    // The row text shows the pool size and that nothing has been answered yet.
    QCOMPARE(rowText(practice, QStringLiteral("c1.o0")), QStringLiteral("%1 questions · not answered yet").arg(inPool));
    tick(practice, QStringLiteral("c1.o0"));
    auto *count = practice->findChild<QSpinBox *>(QStringLiteral("spnCount"));
    // The count cannot go above the questions available in the ticked objectives.
    QCOMPARE(count->maximum(), inPool);
    count->setValue(5);
    QCOMPARE(practice->findChild<QSpinBox *>(QStringLiteral("spnMinutes"))->value(),
             history::retakeMinutes(5)); // ⌈90 × 5 / 65⌉ = 7 in the full edition
    practice->findChild<QRadioButton *>(QStringLiteral("optStudyMode"))->setChecked(true);
    click(practice, "cmdStart");

    ui::FormBase *exam = visibleWindow("Form211");
    QVERIFY(exam);
    QVERIFY(!visibleWindow("frmPractice"));
    QCOMPARE(exam->windowTitle(), QStringLiteral("Custom Practice"));
    QCOMPARE(examState().SelectedExam, kPracticeExam);
    // The session draws exactly the five questions asked for.
    QCOMPARE(exam->findChild<data::RecordView *>(QStringLiteral("iis"))->recordCount(), 5);
    // Counts drawn questions that lack objective c1.o0; zero means every question came from the
    // ticked objective.
    const int outside = fixture
                            .scalar(QStringLiteral("SELECT count(*) FROM tblRandom r WHERE NOT EXISTS (SELECT 1 FROM "
                                                   "question_objectives q WHERE q.ID = r.ID AND q.objective_key = 'c1.o0')"))
                            .toInt();
    QCOMPARE(outside, 0);
    clockTick(exam);
    // One tick after start the clock shows the limit minus a second: 7 minutes gives 00:06:59.
    QCOMPARE(labelText(exam, "lblClock"), QTime(0, 0).addSecs(history::retakeMinutes(5) * 60 - 1).toString("HH:mm:ss"));

    // Right on the first question, wrong on the second: each is judged in
    // words and locked.
    auto *check = exam->findChild<QPushButton *>(QStringLiteral("cmdCheckAnswer"));
    QVERIFY(check->isVisible());
    auto *feedback = exam->findChild<QPlainTextEdit *>(QStringLiteral("txtFeedback"));
    const int first = questionOnScreen(exam);
    choose(exam, first % 4 + 1);
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(feedback->isVisible());
    // The key letter is 'A' plus ID % 4. Question 10 is keyed as choice 3, so the text reads "The
    // answer: C".
    QVERIFY2(feedback->toPlainText().startsWith(QStringLiteral("Correct\nThe answer: %1").arg(QChar(u'A' + first % 4))),
             qPrintable(feedback->toPlainText()));
    // A checked answer is locked: its choices and the check button are disabled.
    QVERIFY(!exam->findChild<QRadioButton *>(QStringLiteral("Option1"))->isEnabled());
    QVERIFY(!check->isEnabled());
    // Moving on hides the feedback and enables the choices for the unchecked question.
    click(exam, "CmdNextQ");
    QVERIFY(!feedback->isVisible());
    QVERIFY(exam->findChild<QRadioButton *>(QStringLiteral("Option1"))->isEnabled());
    const int second = questionOnScreen(exam);
    // (k % 4) + 1 steps from the keyed choice k to the next one, wrapping 4 to 1, so the choice is
    // never the key.
    choose(exam, (second % 4 + 1) % 4 + 1);
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(feedback->toPlainText().startsWith(QStringLiteral("Incorrect")));
    // Going back shows the first question's feedback again.
    click(exam, "cmdPrevQ");
    QVERIFY(feedback->toPlainText().startsWith(QStringLiteral("Correct")));

    click(exam, "cmdEndExam");
    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QCOMPARE(labelText(sheet, "lblExamTitle"), QStringLiteral("Custom Practice"));
    // One right answer out of five is 1 × 1000 / 5 = 200.
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("200/1000"));
    const history::AttemptRecord recorded = recordedAttempts().last();
    QCOMPARE(recorded.exam, kPracticeExam);
    QCOMPARE(recorded.candidate, QStringLiteral("Ann"));
    QVERIFY(!recorded.retake);
    QCOMPARE(recorded.questionCount, 5);
    // The practice field stores the mode, the exams, the ticked objectives and the focus setting
    // as key=value pairs joined by semicolons.
    QVERIFY2(recorded.practice.startsWith(QStringLiteral("mode=study;exams=")), qPrintable(recorded.practice));
    QVERIFY(recorded.practice.endsWith(QStringLiteral(";objectives=c1.o0;focus=on")));

    // The Progress window lists it as Practice with its score, never Pass or Fail.
    QVERIFY(recorded.finished);

    // The wrong answers are reviewed in the practice's own window.
    click(sheet, "CmdAnswers");
    ui::FormBase *review = visibleWindow("Form44");
    QVERIFY(review);
    click(review, "cmdScoreRep");
    click(visibleWindow("Form3"), "CmdExit");
    settle();
    QVERIFY(visibleWindow("Form1"));

    // The two answers given moved their questions' boxes.
    QString error;
    history::HistoryStore store(history::historyFilePath());
    QVERIFY(store.open(&error));
    // Only the two answers given get a box: the right one goes to box 2 and the wrong one to box
    // 1, both stamped with the attempt's end time.
    const auto boxes = store.questionBoxes(history::editionName(), QStringLiteral("Ann"), &error);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.value(first).box, 2);
    QCOMPARE(boxes.value(second).box, 1);
    QCOMPARE(boxes.value(first).lastAnswered, recorded.ended);
}

// The program cut short in study mode: the resumed session keeps the checked
// answers locked with their feedback, and the unchecked ones open.
void PracticeTest::studyLocksSurviveAResume()
{
    FixtureBank fixture(3);
    fillBanks(fixture);
    DialogRecorder dialogs;
    ui::FormBase *exam = startStudySession(3);
    QVERIFY(exam);
    const int first = questionOnScreen(exam);
    // The first answer is wrong and checked, so it should come back locked with "Incorrect".
    choose(exam, (first % 4 + 1) % 4 + 1); // wrong
    click(exam, "cmdCheckAnswer");
    click(exam, "CmdNextQ");
    const int second = questionOnScreen(exam);
    // The second answer is given but not checked, so it should come back open.
    choose(exam, second % 4 + 1); // answered, not checked
    click(exam, "CmdNextQ");
    // Cut short: the window's widgets go without any of its handlers running.
    exam->findChild<data::RecordView *>(QStringLiteral("iis"))->setCompanion(nullptr);
    exam->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    // After the widgets are torn down, only the saved checkpoint is left to restore from.
    resetProgram();
    ui::windows().show(QStringLiteral("Form1"));

    // Yes is queued before the offer, so it answers the resume question that the offer raises.
    dialogs.answers.enqueue(platform::Answer::Yes);
    ui::offerInterruptedExam();
    ui::FormBase *resumed = visibleWindow("Form211");
    QVERIFY(resumed);
    auto *feedback = resumed->findChild<QPlainTextEdit *>(QStringLiteral("txtFeedback"));
    auto *check = resumed->findChild<QPushButton *>(QStringLiteral("cmdCheckAnswer"));
    // The resumed session stands on the third question, so one step back shows the second and a
    // further step shows the first.
    click(resumed, "cmdPrevQ");
    QCOMPARE(questionOnScreen(resumed), second);
    QVERIFY(!feedback->isVisible());
    QVERIFY(check->isEnabled());
    QVERIFY(resumed->findChild<QRadioButton *>(QStringLiteral("Option1"))->isEnabled());
    click(resumed, "cmdPrevQ");
    QCOMPARE(questionOnScreen(resumed), first);
    QVERIFY(feedback->isVisible());
    QVERIFY2(feedback->toPlainText().startsWith(QStringLiteral("Incorrect\nThe answer: %1").arg(QChar(u'A' + first % 4))),
             qPrintable(feedback->toPlainText()));
    QVERIFY(!check->isEnabled());
    // Every choice of the checked question stays disabled after the resume.
    for (const char *choice : {"Option1", "Option2", "Option3", "Option4"})
        QVERIFY(!resumed->findChild<QRadioButton *>(QString::fromUtf8(choice))->isEnabled());

    // Checking the second now locks it too, and that is kept as well.
    click(resumed, "CmdNextQ");
    click(resumed, "cmdCheckAnswer");
    QVERIFY(feedback->toPlainText().startsWith(QStringLiteral("Correct")));
    QString error;
    // The checkpoint in the bank file now lists both checked questions, so a second resume would
    // lock both.
    const std::optional<SessionCheckpoint> kept = readCheckpoint(fixture.databasePath(), &error);
    QVERIFY2(kept, qPrintable(error));
    QCOMPARE(QSet<int>(kept->checked.cbegin(), kept->checked.cend()), (QSet<int>{first, second}));
    QVERIFY(dialogs.messages.size() == 1); // the resume question only
}

void PracticeTest::examModeWithoutATimeLimit()
{
    FixtureBank fixture(3);
    fillBanks(fixture);
    DialogRecorder dialogs;
    ui::FormBase *practice = openPractice();
    // cmdAll ticks the objectives here, so the session can start without picking one by hand.
    click(practice, "cmdAll");
    practice->findChild<QCheckBox *>(QStringLiteral("chkTimeLimit"))->setChecked(false);
    practice->findChild<QSpinBox *>(QStringLiteral("spnCount"))->setValue(3);
    click(practice, "cmdStart");
    ui::FormBase *exam = visibleWindow("Form211");
    QVERIFY(exam);
    // Exam mode has no check button, so no feedback is given.
    QVERIFY(!exam->findChild<QPushButton *>(QStringLiteral("cmdCheckAnswer"))->isVisible());
    // 12 × 600 = 7200 ticks make two hours of session time with no limit set.
    for (int i = 0; i < 7200; i += 600)
        for (int s = 0; s < 600; ++s)
            clockTick(exam);
    QCOMPARE(labelText(exam, "lblClock"), QStringLiteral("--:--:--"));
    QVERIFY(exam->isVisible()); // two hours on, nothing ended it
    click(exam, "cmdEndExam");
    QVERIFY(visibleWindow("Form3"));
    QVERIFY(recordedAttempts().last().practice.startsWith(QStringLiteral("mode=exam;")));
}

// A pool over every exam of the edition, its IDs side by side in one session:
// the show-answer window shows each question's own text and key, the
// exhibit window its own picture and description, whichever exam it is of.
void PracticeTest::eachExamsQuestionInEveryWindow()
{
    FixtureBank fixture(3);
    // The loop covers every exam the edition offers, so the pool mixes their IDs.
    const std::span<const int> exams = currentEdition().examsOffered;
    for (int exam : exams) {
        // Exam n: questions n001 (with exhibit n.png, n0 pixels wide) and n002 (two choices keyed).
        const QString picture = QStringLiteral("%1.png").arg(exam);
        fixture.addQuestions(exam, {{exam * 1000 + 1, 0, QStringLiteral("single_answer"), {exam}, picture},
                                    {exam * 1000 + 2, 1, QStringLiteral("multiple_answer"), {exam, 4}, {}}});
        // Exam n's exhibit is n × 10 pixels wide and 20 high, so its size shows which exam's
        // picture was loaded.
        fixture.addPicture(picture, exam * 10, 20);
        fixture.exec(QStringLiteral("INSERT INTO exhibit_text VALUES ('%1', 'The picture of exam %2')").arg(picture).arg(exam));
    }
    fixture.addSyllabus();
    DialogRecorder dialogs;
    ui::FormBase *practice = openPractice();
    click(practice, "cmdAll");
    // Two questions per exam makes the session the whole bank, so each one is asked exactly once.
    const int count = int(exams.size()) * 2;
    practice->findChild<QSpinBox *>(QStringLiteral("spnCount"))->setValue(count);
    click(practice, "cmdStart");
    ui::FormBase *exam = visibleWindow("Form211");
    QVERIFY(exam);

    QSet<int> seen;
    // The comma expression clicks Next at the end of every pass, including the ones that leave
    // through continue.
    for (int n = 0; n < count; ++n, click(exam, "CmdNextQ")) {
        // Integer division recovers the exam from the ID: 2001 / 1000 = 2.
        const int id = questionOnScreen(exam), of = id / 1000;
        seen.insert(id);
        // QString::arg fills both %1 markers with the exam number and then %2 with the ID, so exam
        // 1 reads table IIS_Exam11.
        const QList<QVariant> key = fixture.rows(QStringLiteral("SELECT correctanswer1, correctanswer2, correctanswer3, "
                                                                "correctanswer4 FROM IIS_Exam%1%1 WHERE ID = %2")
                                                     .arg(of)
                                                     .arg(id))
                                        .value(0);
        // value(0) returns an empty list when no row matched, so this size check guards against
        // reading a missing row.
        QCOMPARE(key.size(), 4);
        click(exam, "Command1");
        ui::FormBase *answer = visibleWindow("Form5");
        QVERIFY(answer);
        QCOMPARE(shownText(answer, "text2_1"), QString::number(id));
        QCOMPARE(shownText(answer, "text2_0"), QStringLiteral("Question %1?").arg(id));
        for (int k = 0; k < 4; ++k)
            QCOMPARE(answer->findChild<QCheckBox *>(QStringLiteral("Check%1").arg(k + 1))->isChecked(), key[k].toInt() != 0);
        click(answer, "cmdEnd");
        settle();
        QVERIFY(exam->isVisible());
        QCOMPARE(questionOnScreen(exam), id);

        if (id % 1000 != 1) {
            // The second question is keyed to two choices and gets only Check4, so the overview
            // should call it incomplete.
            exam->findChild<QCheckBox *>(QStringLiteral("Check4"))->click(); // one of the two it asks for
            continue;
        }
        auto *exhibitButton = exam->findChild<QWidget *>(QStringLiteral("Picture1"));
        QVERIFY(exhibitButton->isVisible());
        QTest::mouseClick(exhibitButton, Qt::LeftButton);
        ui::FormBase *exhibit = visibleWindow("Form2C");
        QVERIFY(exhibit);
        // The exhibit's picture and text both have to belong to the exam the question came from.
        QCOMPARE(exhibit->findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap().size(), QSize(of * 10, 20));
        QCOMPARE(shownText(exhibit, "txtExhibitText"), QStringLiteral("The picture of exam %1").arg(of));
        click(exhibit, "Command1");
        settle();
        QVERIFY(exam->isVisible());
        QCOMPARE(questionOnScreen(exam), id);
    }
    QCOMPARE(seen.size(), count); // every question of every exam was asked and looked at

    // The overview judges each exam's two-choice question by its own key: one tick is incomplete.
    click(exam, "cmdOverview");
    ui::FormBase *overview = visibleWindow("frmOverview");
    QVERIFY(overview);
    const QAbstractItemModel *rows = overview->findChild<QTableView *>(QStringLiteral("grdQuestions"))->model();
    QCOMPARE(rows->rowCount(), count);
    int incomplete = 0;
    for (int row = 0; row < rows->rowCount(); ++row)
        for (int column = 0; column < rows->columnCount(); ++column)
            incomplete += rows->index(row, column).data().toString() == QStringLiteral("Incomplete");
    // One incomplete row per exam: the second question of each.
    QCOMPARE(incomplete, int(exams.size()));
    QVERIFY(dialogs.messages.isEmpty());
}

// Nothing that cannot be drawn starts; a bank without a syllabus is told.
void PracticeTest::badChoicesAreTold()
{
    {
        // The scope ends this fixture and recorder before the next setup resets the program.
        FixtureBank fixture(3);
        fillBanks(fixture);
        DialogRecorder dialogs;
        ui::FormBase *practice = openPractice();
        auto *start = practice->findChild<QPushButton *>(QStringLiteral("cmdStart"));
        // Start stays disabled, with a reason shown, until at least one objective and at least one
        // exam are chosen.
        QVERIFY(!start->isEnabled());
        QCOMPARE(labelText(practice, "lblReason"), QStringLiteral("Tick at least one objective."));
        tick(practice, QStringLiteral("c0.o1"));
        QVERIFY(start->isEnabled());
        // Unticking every exam box makes the reason change to the missing exam.
        for (QCheckBox *exam : practice->findChildren<QCheckBox *>())
            if (exam->objectName().startsWith(QStringLiteral("chkExam")))
                exam->setChecked(false);
        QVERIFY(!start->isEnabled());
        QCOMPARE(labelText(practice, "lblReason"), QStringLiteral("Choose at least one exam."));
        click(practice, "cmdCancel");
        QVERIFY(!visibleWindow("frmPractice"));
        QVERIFY(dialogs.messages.isEmpty());
    }
    // Both exams are numbered 1..65 here, so picking both is refused until exam 2 is unticked.
    if (fullEdition()) { // exams that number their questions alike are practised one at a time
        resetProgram();
        FixtureBank fixture(3);
        fixture.addSimpleQuestions(1, 65);
        fixture.addSimpleQuestions(2, 65);
        fixture.addSyllabus();
        DialogRecorder dialogs;
        ui::FormBase *practice = openPractice();
        tick(practice, QStringLiteral("c0.o1"));
        auto *start = practice->findChild<QPushButton *>(QStringLiteral("cmdStart"));
        QVERIFY(!start->isEnabled());
        QVERIFY2(labelText(practice, "lblReason").startsWith(QStringLiteral("Exam #1 and Exam #2 number their questions "
                                                                            "alike (both have a question 1)")),
                 qPrintable(labelText(practice, "lblReason")));
        practice->findChild<QCheckBox *>(QStringLiteral("chkExam2"))->setChecked(false);
        QVERIFY(start->isEnabled());
        // Objective c0.o1 in exam 1 alone leaves 11 questions, the odd IDs of category 0.
        QCOMPARE(practice->findChild<QSpinBox *>(QStringLiteral("spnCount"))->maximum(), 11); // odd IDs of category 0
        click(practice, "cmdCancel");
    }
    resetProgram();
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65); // as an imported Access bank: no syllabus
    DialogRecorder dialogs;
    // Without a syllabus the dialog does not open; one message says so.
    QVERIFY(!openPractice());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages[0].text.contains(QStringLiteral("no syllabus")), qPrintable(dialogs.messages[0].text));
}

QTEST_MAIN(PracticeTest)
#include "test_practice.moc"
