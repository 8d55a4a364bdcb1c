#include "history_fixture.h"
#include "results_fixture.h"

#include "data/record_view.h"
#include "exam/exam_resume.h"
#include "exam/exam_session.h"
#include "exam/session_checkpoint.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QTimer>

using namespace quizdesk;
using namespace quizdesk::test;

// One exam at a time: while an exam runs or its results are on screen, no
// other way into an exam may take over the exam state; every new exam gets
// fresh windows; an exam cut short is offered back with what it had.
class ExamSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void everyStartIsRefusedWhileAnExamRuns();
    void aRetakeLeftBehindNeverBecomesTheNextExam();
    void scoreIsRecordedWhenTheCategoriesCannotBeRead();
    void resumeTakesUpWhereTheExamStood();
    void declinedResumeIsRecordedAsNotFinished();
    void resumePointOfAnEarlierVersionIsTakenUp();
    void flagsReachTheHistoryAndTheReview();
};

namespace {

const QString kBusy = QStringLiteral("Finish or end the exam in progress first.");

ui::FormBase *openProgress()
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->findChild<QAction *>(QStringLiteral("menuFileSubProgress"))->trigger();
    return visibleWindow("frmProgress");
}

// Exam n from the Exam menu, as a candidate starts it.
ui::FormBase *startFromMenu(int exam, DialogRecorder &dialogs, const QString &name)
{
    dialogs.inputs.enqueue(name);
    ui::windows().find(QStringLiteral("Form1"))->findChild<QAction *>(QStringLiteral("mnuExamsub%1").arg(exam))->trigger();
    click(visibleWindow("frmSplash"), "Command1");
    click(visibleWindow("Dialog"), "OKButton");
    return visibleWindow("Form211");
}

QList<QAction *> examAndReviewEntries()
{
    QList<QAction *> entries;
    ui::FormBase *main = ui::windows().find(QStringLiteral("Form1"));
    for (const char *name : {"mnuExamsub1", "mnuExamsub2", "mnuExamsub3", "mnuExamPractice", "menuFileSubExam1",
                             "menuFileSubExam2", "menuFileSubExam3"})
        entries << main->findChild<QAction *>(QString::fromUtf8(name));
    return entries;
}

// Tries every way in; each must be refused with the one message, leaving
// the running exam's state as it was.
void expectEveryStartRefused(ui::FormBase *progress, DialogRecorder &dialogs, ui::FormBase *exam)
{
    for (const char *name : {"cmdRetake", "cmdRetakeFlagged"}) {
        auto *retake = progress->findChild<QPushButton *>(QString::fromUtf8(name));
        QVERIFY2(!retake->isEnabled(), name);
        QCOMPARE(retake->toolTip(), kBusy);
        QTest::mouseClick(retake, Qt::LeftButton);
    }
    for (QAction *entry : examAndReviewEntries()) {
        QVERIFY(entry);
        dialogs.messages.clear();
        entry->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, kBusy);
    }
    QVERIFY(!visibleWindow("frmPractice"));
    QString refusal;
    QVERIFY(!examSession().prepareRetake({2, {3, 4}, 5}, QStringLiteral("Eve"), &refusal));
    QCOMPARE(refusal, kBusy);
    QCOMPARE(examState().SelectedExam, 1);
    QCOMPARE(examState().CandidateName, QStringLiteral("Bob"));
    QCOMPARE(ui::windows().find(QStringLiteral("Form211")), exam);
    QVERIFY(!visibleWindow("frmSplash"));
}

QList<QList<QVariant>> marks(const FixtureBank &fixture, int exam)
{
    return fixture.rows(QStringLiteral("SELECT ID, correctanswer1, correctanswer2, correctanswer3, correctanswer4 FROM "
                                       "IIS_Exam%1 WHERE correctanswer1 OR correctanswer2 OR correctanswer3 OR "
                                       "correctanswer4 ORDER BY ID")
                            .arg(exam));
}

void tick(ui::FormBase *exam)
{
    QMetaObject::invokeMethod(exam->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout", Qt::DirectConnection);
}

// The exam window as a program cut short leaves it: its widgets gone without
// any of its handlers running.
void cutShort()
{
    ui::FormBase *exam = ui::windows().find(QStringLiteral("Form211"));
    exam->findChild<data::RecordView *>(QStringLiteral("iis"))->setCompanion(nullptr);
    exam->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    resetProgram();
    ui::windows().show(QStringLiteral("Form1"));
}

} // namespace

// The Progress window stays open beside a running exam and its score sheet:
// its retake, the Exam menu and the Review menu are all refused until the
// sheet's Exit, after which the new attempt is listed and retakes are back.
void ExamSessionTest::everyStartIsRefusedWhileAnExamRuns()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    fixture.addSimpleQuestions(2, 65, 1001);
    // Bob's own earlier exam: the window shows the candidate who took the
    // last exam, and retakes from that candidate's attempts.
    addToHistory({attempt(2, "2026-03-01T10:00:00Z", 500, {answer(1, 1003, 0, false), answer(2, 1004, 1, false)}, false,
                          QStringLiteral("Bob"))});
    DialogRecorder dialogs;
    ui::FormBase *progress = openProgress();
    progress->findChild<QComboBox *>(QStringLiteral("cboRetakeExam"))->setCurrentIndex(1);
    ui::FormBase *exam = startFromMenu(1, dialogs, QStringLiteral("Bob"));
    QVERIFY(exam);
    QVERIFY(progress->isVisible());
    expectEveryStartRefused(progress, dialogs, exam);

    click(exam, "cmdEndExam");
    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QCOMPARE(recordedAttempts().size(), 2);
    expectEveryStartRefused(progress, dialogs, exam);
    QCOMPARE(ui::windows().find(QStringLiteral("Form3")), sheet);

    click(sheet, "CmdExit");
    settle();
    auto *retake = progress->findChild<QPushButton *>(QStringLiteral("cmdRetake"));
    QVERIFY(retake->isEnabled());
    QCOMPARE(progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model()->rowCount(), 2);

    // A retake now starts on fresh windows and is recorded when it ends.
    dialogs.messages.clear();
    progress->findChild<QComboBox *>(QStringLiteral("cboRetakeExam"))->setCurrentIndex(1);
    QTest::mouseClick(retake, Qt::LeftButton);
    ui::FormBase *retakeExam = visibleWindow("Form211");
    QVERIFY(retakeExam && retakeExam != exam);
    QCOMPARE(examState().SelectedExam, 2);
    QCOMPARE(retakeExam->findChild<data::RecordView *>(QStringLiteral("iis"))->recordCount(), 2);
    click(retakeExam, "cmdEndExam");
    ui::FormBase *retakeSheet = visibleWindow("Form3");
    QVERIFY(retakeSheet && retakeSheet != sheet);
    QCOMPARE(recordedAttempts().size(), 3);
    QVERIFY(recordedAttempts().last().retake);
}

// A retake given up before its exam window opened leaves nothing behind:
// the next ordinary exam draws its usual questions.
void ExamSessionTest::aRetakeLeftBehindNeverBecomesTheNextExam()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(2, 65);
    QString refusal;
    QVERIFY(examSession().prepareRetake({2, {3, 4, 5}, 5}, QStringLiteral("Eve"), &refusal));
    examSession().cancel();
    QVERIFY(examSession().prepareExam(2, &refusal));
    QVERIFY(ui::windows().show(QStringLiteral("Form211")));
    QVERIFY(!attemptLog().isRetake());
    QCOMPARE(fixture.scalar(QStringLiteral("SELECT count(*) FROM tblRandom")).toInt(), 65);
}

// A damaged page under the categories' table: the score is counted from the
// answers all the same, shown, and recorded in the progress history.
void ExamSessionTest::scoreIsRecordedWhenTheCategoriesCannotBeRead()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    DialogRecorder dialogs;
    ui::windows().show(QStringLiteral("Form1"));
    ui::FormBase *exam = startFromMenu(1, dialogs, QStringLiteral("Bob"));
    QVERIFY(exam);
    const int id = questionOnScreen(exam);
    choose(exam, id % 4 + 1);
    click(exam, "CmdNextQ");

    fixture.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const int page = fixture.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'cat'")).toInt();
    const int pageSize = fixture.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    {
        QFile file(fixture.databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        file.write(QByteArray(pageSize, '\xA5'));
    }
    dialogs.messages.clear();
    click(exam, "cmdEndExam");
    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("15/1000"));
    QVERIFY(!dialogs.messages.isEmpty()); // the damaged table is told
    const QList<history::AttemptRecord> recorded = recordedAttempts();
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded[0].score, 15);
    QCOMPARE(recorded[0].candidate, QStringLiteral("Bob"));
}

// Every move and tick keeps the point to resume from with the marks; the
// next start asks, and Yes opens the exam on that question with its marks,
// its looked-at answers and the time it had left.
void ExamSessionTest::resumeTakesUpWhereTheExamStood()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    DialogRecorder dialogs;
    ui::windows().show(QStringLiteral("Form1"));
    ui::FormBase *exam = startFromMenu(1, dialogs, QStringLiteral("Bob"));
    const int flaggedEarlier = questionOnScreen(exam);
    click(exam, "chkFlag");
    for (int i = 0; i < 3; ++i) {
        choose(exam, questionOnScreen(exam) % 4 + 1);
        click(exam, "CmdNextQ");
    }
    for (int i = 0; i < 75; ++i)
        tick(exam);
    const int onScreen = questionOnScreen(exam);
    click(exam, "chkFlag");
    const QList<QList<QVariant>> before = marks(fixture, 1);
    QCOMPARE(before.size(), 3);
    cutShort();

    QString error;
    const std::optional<SessionCheckpoint> kept = readCheckpoint(fixture.databasePath(), &error);
    QVERIFY2(kept, qPrintable(error));
    QCOMPARE(kept->position, 3);
    QCOMPARE(kept->secondsUsed, 75); // every tick counts at least a second
    QCOMPARE(ui::resumeQuestion(*kept), QStringLiteral("Resume Exam #1 for Bob? 3 questions answered, 01:28:45 left."));

    dialogs.messages.clear();
    dialogs.answers.enqueue(platform::Answer::Yes);
    ui::offerInterruptedExam();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].defaultAnswer, platform::Answer::Yes);
    ui::FormBase *resumed = visibleWindow("Form211");
    QVERIFY(resumed);
    QVERIFY(!visibleWindow("Form1"));
    QCOMPARE(questionOnScreen(resumed), onScreen);
    QCOMPARE(labelText(resumed, "LblRec_Count"), QStringLiteral("4"));
    QCOMPARE(marks(fixture, 1), before);
    // Its flags: the question on screen shows its own, the earlier one is kept.
    QVERIFY(resumed->findChild<QCheckBox *>(QStringLiteral("chkFlag"))->isChecked());
    QVERIFY(attemptLog().isFlagged(flaggedEarlier) && attemptLog().isFlagged(onScreen));
    QCOMPARE(attemptLog().flagged().size(), 2);
    tick(resumed);
    QCOMPARE(labelText(resumed, "lblClock"), QStringLiteral("01:28:44"));

    // The resumed exam ends as any other and is recorded once, as started.
    click(resumed, "cmdEndExam");
    QVERIFY(visibleWindow("Form3"));
    const QList<history::AttemptRecord> recorded = recordedAttempts();
    QCOMPARE(recorded.size(), 1);
    QVERIFY(recorded[0].finished);
    QCOMPARE(recorded[0].started, kept->started);
    QVERIFY(!readCheckpoint(fixture.databasePath(), &error));
}

// A resume point written by an earlier version, whose table lacks the
// columns added since, is offered and taken up; the next write adds them.
void ExamSessionTest::resumePointOfAnEarlierVersionIsTakenUp()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    DialogRecorder dialogs;
    ui::windows().show(QStringLiteral("Form1"));
    ui::FormBase *exam = startFromMenu(1, dialogs, QStringLiteral("Bob"));
    choose(exam, questionOnScreen(exam) % 4 + 1);
    click(exam, "CmdNextQ");
    const int onScreen = questionOnScreen(exam);
    click(exam, "chkFlag");
    cutShort();
    for (const char *column : {"flagged", "practice", "study", "checked"})
        fixture.exec(QStringLiteral("ALTER TABLE exam_session DROP COLUMN %1").arg(QString::fromUtf8(column)));

    QString error;
    const std::optional<SessionCheckpoint> kept = readCheckpoint(fixture.databasePath(), &error);
    QVERIFY2(kept, qPrintable(error));
    QVERIFY2(ui::resumeQuestion(*kept).startsWith(QStringLiteral("Resume Exam #1 for Bob? 1 question answered, ")),
             qPrintable(ui::resumeQuestion(*kept)));
    QVERIFY(kept->flagged.isEmpty() && kept->practice.isEmpty() && !kept->study && kept->checked.isEmpty());
    dialogs.messages.clear();
    dialogs.answers.enqueue(platform::Answer::Yes);
    ui::offerInterruptedExam();
    ui::FormBase *resumed = visibleWindow("Form211");
    QVERIFY(resumed);
    QCOMPARE(questionOnScreen(resumed), onScreen);
    click(resumed, "chkFlag");
    const std::optional<SessionCheckpoint> written = readCheckpoint(fixture.databasePath(), &error);
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(written->flagged, QList<int>{onScreen});
    QCOMPARE(dialogs.messages.size(), 1); // the question; no failure told
}

// No: the attempt is listed as not finished (no score, no readiness), its
// marks and resume point are cleared, and nothing is offered again.
void ExamSessionTest::declinedResumeIsRecordedAsNotFinished()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    DialogRecorder dialogs;
    ui::windows().show(QStringLiteral("Form1"));
    ui::FormBase *exam = startFromMenu(1, dialogs, QStringLiteral("Bob"));
    choose(exam, questionOnScreen(exam) % 4 + 1);
    click(exam, "CmdNextQ");
    cutShort();

    dialogs.messages.clear();
    dialogs.answers.enqueue(platform::Answer::No);
    ui::offerInterruptedExam();
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(!visibleWindow("Form211"));
    QCOMPARE(markedCount(fixture, 1), 0);
    QString error;
    QVERIFY(!readCheckpoint(fixture.databasePath(), &error));
    const QList<history::AttemptRecord> recorded = recordedAttempts();
    QCOMPARE(recorded.size(), 1);
    QVERIFY(!recorded[0].finished);
    QCOMPARE(recorded[0].candidate, QStringLiteral("Bob"));
    QCOMPARE(recorded[0].answers.size(), 0); // read on demand, not with the list
    history::HistoryStore store(history::historyFilePath());
    QVERIFY(store.open(&error));
    QCOMPARE(store.answers(recorded[0].id, &error).size(), 65);
    QVERIFY(store.readiness(history::editionName(), &error).isEmpty());

    dialogs.messages.clear();
    ui::offerInterruptedExam();
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(examSession().prepareExam(1, &error));
}

// A question flagged during the exam is flagged in the history and marked
// "Flagged" when its wrong answer is reviewed.
void ExamSessionTest::flagsReachTheHistoryAndTheReview()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    DialogRecorder dialogs;
    ui::windows().show(QStringLiteral("Form1"));
    ui::FormBase *exam = startFromMenu(1, dialogs, QStringLiteral("Bob"));
    const int flagged = questionOnScreen(exam);
    choose(exam, (flagged % 4 + 1) % 4 + 1); // a wrong choice
    QTest::mouseClick(exam->findChild<QWidget *>(QStringLiteral("chkFlag")), Qt::LeftButton, {}, QPoint(6, 6));
    click(exam, "CmdNextQ");
    const int plain = questionOnScreen(exam);
    choose(exam, (plain % 4 + 1) % 4 + 1);
    click(exam, "cmdEndExam");
    ui::FormBase *sheet = visibleWindow("Form3");
    QVERIFY(sheet);

    QString error;
    history::HistoryStore store(history::historyFilePath());
    QVERIFY(store.open(&error));
    const QList<history::AnswerRecord> answers = store.answers(recordedAttempts().last().id, &error);
    QCOMPARE(answers.size(), 65);
    for (const history::AnswerRecord &answer : answers)
        QCOMPARE(answer.flagged, answer.questionId == flagged);

    click(sheet, "CmdAnswers");
    ui::FormBase *review = visibleWindow("Form41");
    QVERIFY(review);
    auto *label = review->findChild<QLabel *>(QStringLiteral("lblFlagged"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Flagged"));
    // Every question but one of the 65 was answered wrongly or not at all;
    // exactly one of them is shown as flagged.
    int shownFlagged = 0;
    for (int i = 0; i < 64; ++i) {
        shownFlagged += label->isVisible() ? 1 : 0;
        click(review, "cmdNextQ");
    }
    shownFlagged += label->isVisible() ? 1 : 0;
    QCOMPARE(shownFlagged, 1);
}

QTEST_MAIN(ExamSessionTest)
#include "test_exam_session.moc"
