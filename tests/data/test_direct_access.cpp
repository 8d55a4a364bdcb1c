/*
 * Tests Database's direct access: a table cursor with stored order, index and seek, a record set
 * with find and add, and how opening a missing or non-database file, or an unknown table, fails.
 */
#include "data/database.h"
#include "support/fixture_bank.h"

#include <QFile>
#include <QTest>

using namespace quizdesk;
using namespace quizdesk::data;

class TestDirectAccess : public QObject {
    Q_OBJECT
private slots:
    void tableCursorStoredOrderAndSeek();
    void recordSetFindAndAdd();
    void openFailures_data();
    void openFailures();
};

void TestDirectAccess::tableCursorStoredOrderAndSeek()
{
    test::FixtureBank bank;
    // The two batches give IDs 10, 11, 12 and 50, 51; first and last follow that stored order, and
    // field names match in any case.
    bank.addSimpleQuestions(2, 3, 10);
    bank.addSimpleQuestions(2, 2, 50);
    Database db;
    QVERIFY(db.open("crv09.mdb"));
    auto table = db.openTable("IIS_EXAM2");
    QVERIFY(table);
    QCOMPARE(table->recordCount(), 5);
    table->moveFirst();
    QCOMPARE(table->field("id").toInt(), 10);
    table->moveLast();
    QCOMPARE(table->field("ID").toInt(), 51);
    QVERIFY(table->setIndex("primaryKey"));
    // Seek on the primary key finds 12 but not 13, which falls in the gap between the batches.
    table->seek("=", 12);
    QVERIFY(!table->noMatch());
    QCOMPARE(table->field("question").toString(), QString("Question 12?"));
    table->seek("=", 13);
    QVERIFY(table->noMatch());
    QVERIFY(!table->setIndex("noSuchIndex"));
}

void TestDirectAccess::recordSetFindAndAdd()
{
    test::FixtureBank bank;
    Database db;
    QVERIFY(db.open("crv09.mdb"));
    auto drawn = db.openRecordSet("tblRandom");
    // findFirst returns true even when nothing matches; noMatch carries the result. ID =5 does not
    // match 57, so the comparison is on the number.
    QVERIFY(drawn->findFirst("ID =57"));
    QVERIFY(drawn->noMatch());
    drawn->addNew();
    QVERIFY(drawn->setField("sl_no", 1));
    QVERIFY(drawn->setField("ID", 57));
    QVERIFY(drawn->update());
    QVERIFY(drawn->findFirst("ID =57"));
    QVERIFY(!drawn->noMatch());
    QCOMPARE(drawn->field("sl_no").toInt(), 1);
    QVERIFY(drawn->findFirst("ID =5"));
    QVERIFY(drawn->noMatch());
}

void TestDirectAccess::openFailures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << "missing.mdb" << QByteArray();
    // Forty copies of a text line give a file that exists but is no database.
    QTest::newRow("not a database") << "text.mdb" << QByteArray("this is not a database file, just some words\n").repeated(40);
}

void TestDirectAccess::openFailures()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    test::FixtureBank bank;
    if (!content.isEmpty()) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    Database db;
    QVERIFY(!db.open(fileName));
    QVERIFY(db.errorString().contains(fileName));
    QCOMPARE(QFile::exists(fileName), !content.isEmpty()); // nothing created by accident
    // A Database whose open failed refuses to execute.
    QVERIFY(!db.execute("delete * from tblrandom;"));

    Database good;
    QVERIFY(good.open("crv09.mdb"));
    // An unknown table gives a null cursor and an error that names it.
    QVERIFY(!good.openTable("no_table"));
    QVERIFY(good.errorString().contains("no_table"));
}

QTEST_GUILESS_MAIN(TestDirectAccess)
#include "test_direct_access.moc"
