#include "results_fixture.h"

#include "data/sqlite_connection.h"
#include "support/faults.h"

#include <QAbstractItemModel>
#include <QTableView>

using namespace quizdesk;
using namespace quizdesk::test;

// The score sheet when the database fails it, and what it shows of names and
// texts with markup in them.
class ResultFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerWindowsOnce();
        data::setBusyTimeout(200);
    }
    void cleanup() { resetProgram(); }

    void unsavedCategoriesAreShownAndTold();
    void noDesignCaptionAfterAFailure();
    void markupInTheNameIsShownAsTyped();
};

namespace {

// Every caption the score sheet is designed with that stands for a value.
const QStringList kDesignCaptions{"CandidateName", "ExamDate", "ExamTime", "PassScore", "ScoreObtained", "Label1"};

QStringList designCaptionsShown(QWidget *window)
{
    QStringList shown;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && kDesignCaptions.contains(label->text()))
            shown << label->objectName();
    return shown;
}

QStringList column(QTableView *grid)
{
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            if (!grid->isColumnHidden(col))
                values << grid->model()->index(row, col).data().toString();
    return values;
}

} // namespace

// Another program holds the write lock while the exam is scored: the score
// and the categories come from the stored marks all the same.
void ResultFaultsTest::unsavedCategoriesAreShownAndTold()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    answerCorrectly(fixture, 1, idRange(65));
    fixture.exec("INSERT INTO cat_scores (cat_total, Cat_correct, cat_scores) VALUES (1, 0, 0)"); // an earlier exam's
    DialogRecorder dialogs;
    WriteLock lock(fixture.databasePath());

    ui::FormBase *sheet = showScoreSheet(1);
    QCOMPARE(labelText(sheet, "lblScoreObtained"), QStringLiteral("1000/1000"));
    QCOMPARE(labelText(sheet, "Label1"), QStringLiteral("Congratulations!"));
    QCOMPARE(labelText(sheet, "lblCandName"), QStringLiteral("Alice Example"));
    QCOMPARE(column(sheet->findChild<QTableView *>("DBGrid2")), (QStringList{"100", "100", "100"}));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text,
             QStringLiteral("The results by category could not be saved: another program is using the question database."
                            "\n\nYour score and the results by category are shown on this sheet all the same; print it if "
                            "you want to keep them."));
    QVERIFY(designCaptionsShown(sheet).isEmpty());

    // Back from the wrong answers, the sheet still shows what it counted.
    lock.release();
    click(sheet, "CmdAnswers");
    click(visibleWindow("Form41"), "cmdScoreRep");
    QCOMPARE(column(sheet->findChild<QTableView *>("DBGrid2")), (QStringList{"100", "100", "100"}));
}

void ResultFaultsTest::noDesignCaptionAfterAFailure()
{
    DialogRecorder dialogs;
    FixtureBank fixture(3);
    fixture.exec("DROP TABLE IIS_Exam11"); // the key cannot be read, so nothing can be scored
    ui::FormBase *sheet = showScoreSheet(1);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.first().text.contains("has no table IIS_Exam11"), qPrintable(dialogs.messages.first().text));
    QCOMPARE(designCaptionsShown(sheet), QStringList());
}

// The candidate's name is shown and printed as typed: markup in it neither
// colours nor underlines it.
void ResultFaultsTest::markupInTheNameIsShownAsTyped()
{
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 65);
    drawn(fixture, idRange(65));
    const QString name = QStringLiteral("<font color=\"red\"><u>Eve</u></font>");
    ui::FormBase *sheet = showScoreSheet(1, name);
    QCOMPARE(labelText(sheet, "lblCandName"), name);
    PrinterRecorder printer;
    click(sheet, "cmdPrint");
    QCOMPARE(printer.printed.size(), 1);
    const QRect place = sheet->findChild<QLabel *>("lblCandName")->geometry();
    const QImage printed = printer.printed.first().copy(place);
    int red = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x) {
            const QColor pixel = printed.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
        }
    QCOMPARE(red, 0);
}

QTEST_MAIN(ResultFaultsTest)
#include "test_result_faults.moc"
