/*
 * Tests RecordView, a cursor over a table or statement read from a database file, and
 * FieldBinding, which shows the current record in widgets and writes changed widget values back. A
 * view is set up with database name, connect string, kind and record source, then refresh loads
 * it; openView does this in that order and only warns on failure so the tests can read
 * errorString. Updatable views store a pending edit when the cursor moves or the view closes,
 * while ReadOnly views refuse setValue and addNew.
 */
#include "data/field_binding.h"
#include "data/record_view.h"
#include "support/fixture_bank.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace quizdesk;
using namespace quizdesk::data;

namespace {

// Joins each row of tblRandom with the iis_exam1 question of the same ID.
const QString kExamJoin =
    "SELECT tblRandom.id, iis_exam1.* FROM iis_exam1 INNER JOIN tblRandom ON tblRandom.ID = iis_exam1.ID ;";

// A view as the windows declare them: bare file name, the password offered.
std::unique_ptr<RecordView> openView(const QString &source, RecordView::Kind kind)
{
    auto view = std::make_unique<RecordView>();
    view->setDatabaseName("crv09.mdb");
    view->setConnect(";pwd=Qorbel47");
    view->setKind(kind);
    view->setRecordSource(source);
    // A failed refresh only warns; the view is returned empty with its error kept.
    if (!view->refresh())
        qWarning("%s", qPrintable(view->errorString()));
    return view;
}

} // namespace

class TestRecordView : public QObject {
    Q_OBJECT
private slots:
    void namesMatchWithoutCase();
    void joinNamingRule();
    void navigationFlagsAndCount();
    void emptySet();
    void updatableJoinWritesEachColumnToItsRow();
    void readOnlyViewNeverWrites();
    void boundControlsFollowTheView();
    void addRecordByPosition();
    void tableNameWithBlank();
    void failureLeavesViewEmpty();
};

void TestRecordView::namesMatchWithoutCase()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 3);
    // Lower, upper, mixed case and a bracketed name all open the same table, and column names
    // match in any case.
    for (const QString source : {"iis_exam1", "IIS_EXAM1", "IIS_Exam1", "[iis_Exam1]"}) {
        auto view = openView(source, RecordView::Kind::ReadOnly);
        QCOMPARE(view->recordCount(), 3);
        QCOMPARE(view->value("catID"), view->value("catid"));
        QCOMPARE(view->value("CATID").toInt(), 0);
    }
}

void TestRecordView::joinNamingRule()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 3);
    bank.exec("INSERT INTO tblRandom VALUES (1, 2)");
    auto view = openView(kExamJoin, RecordView::Kind::Updatable);
    QCOMPARE(view->recordCount(), 1);
    // ID is in both tables: qualified; diagram1 only in the sheet: bare.
    QCOMPARE(view->value("tblrandom.ID").toInt(), 2);
    QCOMPARE(view->value("IIS_Exam1.id").toInt(), 2);
    // Bare ID would match both ID columns, so fieldIndex gives -1 rather than choosing one; the
    // draw row (1, 2) picks question 2.
    QCOMPARE(view->fieldIndex("ID"), -1);
    QVERIFY(view->fieldIndex("diagram1") >= 0);
    QCOMPARE(view->value("question").toString(), QString("Question 2?"));

    auto wrong = openView("SELECT IIS_Exam1.ID, IIS_Exam11.correctanswer1, IIS_Exam1.correctanswer1, IIS_Exam1.cat_desc "
                          "FROM IIS_Exam1 INNER JOIN IIS_Exam11 ON IIS_Exam1.ID = IIS_Exam11.ID",
                          RecordView::Kind::ReadOnly);
    // Here ID is selected once, so it stays bare although both tables have it; only the two
    // correctanswer1 columns get qualified, each to its own index.
    QCOMPARE(wrong->fieldName(0), QString("ID"));
    QVERIFY(wrong->fieldIndex("iis_exam11.correctanswer1") >= 0);
    QVERIFY(wrong->fieldIndex("iis_exam1.correctanswer1") >= 0);
    QVERIFY(wrong->fieldIndex("iis_exam11.correctanswer1") != wrong->fieldIndex("iis_exam1.correctanswer1"));
    QCOMPARE(wrong->fieldName(3), QString("cat_desc"));
}

void TestRecordView::navigationFlagsAndCount()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 3);
    auto view = openView("IIS_Exam11", RecordView::Kind::ReadOnly);
    QCOMPARE(view->recordCount(), 3);
    // A filled view starts on its first record, neither bof nor eof.
    QVERIFY(!view->bof() && !view->eof());
    view->moveLast();
    view->moveNext();
    QVERIFY(view->eof());
    QVERIFY(!view->hasCurrent()); // the view does not step back by itself
    // Moving past the end again keeps eof, and movePrevious from there lands on the last record,
    // ID 3.
    view->moveNext();
    QVERIFY(view->eof());
    view->movePrevious();
    QCOMPARE(view->value("ID").toInt(), 3);
    view->moveFirst();
    // Before the first record bof is set, and moveNext from there returns to ID 1.
    view->movePrevious();
    QVERIFY(view->bof());
    view->moveNext();
    QCOMPARE(view->value("ID").toInt(), 1);
}

void TestRecordView::emptySet()
{
    test::FixtureBank bank;
    auto view = openView(kExamJoin, RecordView::Kind::Updatable);
    QCOMPARE(view->recordCount(), 0);
    // With no rows bof and eof are both set; every move is harmless and value returns an invalid
    // QVariant.
    QVERIFY(view->bof() && view->eof());
    view->moveFirst();
    view->moveNext();
    view->movePrevious();
    QVERIFY(!view->hasCurrent());
    QVERIFY(!view->value("question").isValid());
}

void TestRecordView::updatableJoinWritesEachColumnToItsRow()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 5);
    // Questions 1 to 5 with draws of 4 and 2; which comes first is read back rather than assumed.
    bank.exec("INSERT INTO tblRandom VALUES (1, 4); INSERT INTO tblRandom VALUES (2, 2);");
    auto view = openView(kExamJoin, RecordView::Kind::Updatable);
    const int mark = view->fieldIndex("correctanswer3");
    const int drawnId = view->fieldIndex("tblRandom.ID");
    const int firstId = view->value("tblRandom.ID").toInt();
    QVERIFY(view->setValue(mark, true));
    QVERIFY(!view->setValue(drawnId, 99)); // tblRandom's row has no key in the result
    // Nothing is written by setValue alone: the stored mark is still 0.
    QCOMPARE(bank.scalar(QString("SELECT correctanswer3 FROM IIS_Exam1 WHERE ID = %1").arg(firstId)).toInt(), 0);
    view->moveNext(); // moving stores the edit
    QCOMPARE(bank.scalar(QString("SELECT correctanswer3 FROM IIS_Exam1 WHERE ID = %1").arg(firstId)).toInt(), 1);
    QCOMPARE(bank.scalar("SELECT count(*) FROM IIS_Exam1 WHERE correctanswer3 <> 0").toInt(), 1);
    // The IDs still sum to 4 + 2 = 6, so the refused write left the draw table alone.
    QCOMPARE(bank.scalar("SELECT sum(ID) FROM tblRandom").toInt(), 6);
    QCOMPARE(bank.scalar("SELECT count(*) FROM IIS_Exam11 WHERE correctanswer3 <> 0").toInt(),
             bank.scalar("SELECT count(*) FROM IIS_Exam11 WHERE ID % 4 = 2").toInt()); // the key is untouched

    // Closing stores the pending edit of the record on screen too.
    view->setValue(view->fieldIndex("correctanswer1"), 1);
    // Read after moveNext, so this is the other drawn question, whose edit is pending when close
    // runs.
    const int secondId = view->value("IIS_Exam1.ID").toInt();
    view->close();
    QCOMPARE(bank.scalar(QString("SELECT correctanswer1 FROM IIS_Exam1 WHERE ID = %1").arg(secondId)).toInt(), 1);
}

void TestRecordView::readOnlyViewNeverWrites()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 3);
    // A snapshot of all rows, compared after setValue, moveNext and close to show nothing was
    // written.
    const auto before = bank.rows("SELECT * FROM IIS_Exam11");
    auto view = openView("IIS_Exam11", RecordView::Kind::ReadOnly);
    const int box = view->fieldIndex("correctanswer1");
    QVERIFY(!view->setValue(box, 1));
    QVERIFY(!view->setValue(view->fieldIndex("explanation"), "typed"));
    view->moveNext();
    view->close();
    QCOMPARE(bank.rows("SELECT * FROM IIS_Exam11"), before);
}

void TestRecordView::boundControlsFollowTheView()
{
    test::FixtureBank bank;
    bank.addQuestions(1, {{7, 0, "single_answer", {2}, {}}, {8, 0, "single_answer", {1}, {}}});
    bank.exec("UPDATE IIS_Exam1 SET correctanswer2 = 1 WHERE ID = 8; INSERT INTO tblRandom VALUES (1, 7); "
              "INSERT INTO tblRandom VALUES (2, 8);");
    RecordView view;
    view.setDatabaseName("crv09.mdb");
    view.setKind(RecordView::Kind::Updatable);
    view.setRecordSource(kExamJoin);
    // Bindings are made before refresh, so refresh itself fills the widgets with the first record,
    // ID 7.
    FieldBinding binding(&view);
    QLineEdit id, picture;
    QCheckBox box;
    binding.bind(&id, "tblrandom.ID");
    binding.bind(&box, "correctanswer2");
    binding.bind(&picture, "diagram1"); // null, shown as an empty box
    QVERIFY(view.refresh());
    QCOMPARE(id.text(), QString("7"));
    QVERIFY(!box.isChecked());
    box.setChecked(true);
    // Moving stores the checked box for ID 7 and loads ID 8, whose mark was set to 1 above.
    view.moveNext();
    QCOMPARE(id.text(), QString("8"));
    QVERIFY(box.isChecked()); // ID 8's stored mark
    box.setChecked(false);
    // This move stored 0 for ID 8, and the box now shows ID 7's stored 1.
    view.moveFirst();
    QVERIFY(box.isChecked()); // ID 7's mark came back from the view
    QCOMPARE(bank.scalar("SELECT correctanswer2 FROM IIS_Exam1 WHERE ID = 7").toInt(), 1);
    QCOMPARE(bank.scalar("SELECT correctanswer2 FROM IIS_Exam1 WHERE ID = 8").toInt(), 0);
    // Controls the candidate did not change write nothing: the null stays null.
    QCOMPARE(bank.scalar("SELECT count(*) FROM IIS_Exam1 WHERE diagram1 IS NULL").toInt(), 2);
    view.moveLast();
    view.moveNext();
    QVERIFY(id.text().isEmpty()); // no current record: nothing shown
}

void TestRecordView::addRecordByPosition()
{
    test::FixtureBank bank;
    auto view = openView("cat_scores", RecordView::Kind::Updatable);
    QVERIFY(view->addNew());
    // Fields are set by position as text: positions 2, 3 and 4 are cat_total, Cat_correct and
    // cat_scores, as the rows query below reads them.
    QVERIFY(view->setFieldText(2, "3"));
    QVERIFY(view->setFieldText(3, "2"));
    QVERIFY(view->setFieldText(4, "66"));
    QVERIFY(view->update());
    QCOMPARE(view->recordCount(), 1);
    // typeof shows the text 66 was stored as an integer, not as a string.
    QCOMPARE(bank.rows("SELECT cat_total, Cat_correct, cat_scores, typeof(cat_scores) FROM cat_scores"),
             (QList<QList<QVariant>>{{3, 2, 66, "integer"}}));
    QVERIFY(view->addNew());
    QVERIFY(!view->setFieldText(4, "sixty")); // not a number: refused, nothing stored
    QCOMPARE(bank.scalar("SELECT count(*) FROM cat_scores").toInt(), 1);

    // A ReadOnly view of the same table refuses to start a new record.
    auto readOnly = openView("cat_scores", RecordView::Kind::ReadOnly);
    QVERIFY(!readOnly->addNew());
}

void TestRecordView::tableNameWithBlank()
{
    test::FixtureBank bank;
    // A table name with a blank works unbracketed, and the view opens on its first row.
    auto view = openView("Test Information", RecordView::Kind::ReadOnly);
    QCOMPARE(view->value("test_name").toString(), QString("Fixture Exam"));
    QCOMPARE(view->value("NUMBER_OF_QUESTIONS").toString(), QString("65"));
}

void TestRecordView::failureLeavesViewEmpty()
{
    test::FixtureBank bank;
    auto missingTable = openView("no_such_table", RecordView::Kind::ReadOnly);
    QVERIFY(!missingTable->errorString().isEmpty());
    QCOMPARE(missingTable->recordCount(), 0);
    // A bad column gives an error that names it.
    auto badStatement = openView("SELECT nothing FROM tblRandom", RecordView::Kind::ReadOnly);
    QVERIFY(badStatement->errorString().contains("nothing"));

    // Opening a file that is not there fails with its name in the error and does not create it.
    RecordView missingFile;
    missingFile.setDatabaseName("absent.mdb");
    missingFile.setRecordSource("cat");
    QVERIFY(!missingFile.refresh());
    QVERIFY(missingFile.errorString().contains("absent.mdb"));
    QVERIFY(!QFile::exists("absent.mdb"));
}

QTEST_MAIN(TestRecordView)
#include "test_record_view.moc"
