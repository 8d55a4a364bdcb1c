/*
 * Checks the statement translation in dialect and that each statement the program issues runs
 * through Database. translation compares dialect::translate output with an expected text,
 * character for character. programStatementsRun builds every statement for exams 1 to 3, seeds a
 * fresh FixtureBank per row, opens the file by bare name and passes the statement to
 * Database::execute as written. recordSourceKinds and plainSelect cover the helpers that tell a
 * statement from a table name, and a plain SELECT from one with DISTINCT, grouping or UNION.
 */
#include "data/database.h"
#include "data/jet_dialect.h"
#include "support/fixture_bank.h"

#include <QTest>

using namespace quizdesk;
using namespace quizdesk::data;

// Every statement the program issues, as it writes them, must run unchanged.
class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void translation_data();
    void translation();
    void programStatementsRun_data();
    void programStatementsRun();
    void recordSourceKinds();
    void plainSelect();
};

void TestDialect::translation_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    // Only the star after DELETE goes and the blanks around it stay, which is why the expected
    // text has two spaces before from; blanks count because the comparison is exact.
    QTest::newRow("delete star") << "delete * from tblrandom;" << "delete  from tblrandom;";
    QTest::newRow("DELETE star any case") << "DELETE * FROM showans ;" << "DELETE  FROM showans ;";
    // No and Yes become 0 and 1 in any case, and SET targets lose their table prefix, so t.a = No
    // turns into a = 0.
    QTest::newRow("Yes and No literals") << "UPDATE t SET t.a = No,  t.b = yes" << "UPDATE t SET a = 0,  b = 1";
    // The prefix is dropped only on the left of an assignment in SET, bracketed or not; the WHERE
    // clause keeps t.a while its No still becomes 0.
    QTest::newRow("qualified target only in SET") << "UPDATE t SET [t].[a] = u.a WHERE t.a = No" << "UPDATE t SET [a] = u.a WHERE t.a = 0";
    // No after a dot is a column name, not a literal, so it is left alone.
    QTest::newRow("No as a field stays") << "SELECT t.No FROM t" << "SELECT t.No FROM t";
    // A double-quoted string becomes single-quoted, and a single quote inside it is doubled:
    // "it's" turns into 'it''s'.
    QTest::newRow("double-quoted string") << "SELECT * FROM t WHERE a = \"it's\"" << "SELECT * FROM t WHERE a = 'it''s'";
    QTest::newRow("ampersand joins") << "SELECT a & \"x\" FROM t" << "SELECT a || 'x' FROM t";
    // Text inside single quotes, and inside brackets in the next row, passes through even when it
    // holds No, & or delete *.
    QTest::newRow("strings untouched") << "SELECT 'No & delete * from' FROM t" << "SELECT 'No & delete * from' FROM t";
    QTest::newRow("brackets untouched") << "SELECT [No] FROM [Test Information]" << "SELECT [No] FROM [Test Information]";
    // A qualified star in a select list is kept; only DELETE * is rewritten.
    QTest::newRow("star in select list") << "SELECT iis_exam1.* FROM iis_exam1" << "SELECT iis_exam1.* FROM iis_exam1";
}

void TestDialect::translation()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QCOMPARE(dialect::translate(jet), sqlite);
}

void TestDialect::programStatementsRun_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("empty draw") << "delete * from tblrandom;";
    QTest::newRow("empty showans") << "delete * from showans;";
    QTest::newRow("empty cat_scores") << "delete * from cat_scores;";
    // QString::arg fills every %1, so %1%1 with n = 2 gives IIS_Exam22, the second table in that
    // exam's joins.
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        QTest::addRow("exam join %d", n) << QStringLiteral(
            "SELECT tblRandom.id, iis_exam%1.* FROM iis_exam%1 INNER JOIN tblRandom ON tblRandom.ID = iis_exam%1.ID ;").arg(s);
        QTest::addRow("show answer %d", n) << QStringLiteral(
            "SELECT iis_exam%1%1.* FROM iis_exam%1%1 INNER JOIN showans ON iis_exam%1%1.ID = showans.id;").arg(s);
        QTest::addRow("reset %d", n) << QStringLiteral(
            "UPDATE IIS_Exam%1 SET IIS_Exam%1.correctanswer1 = No,  IIS_Exam%1.correctanswer2 = No,  "
            "IIS_Exam%1.correctanswer3 = No,  IIS_Exam%1.correctanswer4 = No;").arg(s);
        QTest::addRow("totals %d", n) << QStringLiteral("Select catid From iis_exam%1 WHERE catid=").arg(s) + "2";
        QTest::addRow("per category %d", n) << QStringLiteral(
            "SELECT IIS_Exam%1.catID  FROM IIS_Exam%1 INNER JOIN IIS_Exam%1%1  ON IIS_Exam%1.ID = IIS_Exam%1%1.ID  "
            "WHERE (([IIS_Exam%1].[id]=[IIS_Exam%1%1].[id]) AND  ([IIS_Exam%1].[correctanswer1]=[IIS_Exam%1%1].[correctanswer1])  "
            "and ([IIS_Exam%1].[correctanswer2]=[IIS_Exam%1%1].[correctanswer2])  and ([IIS_Exam%1].[correctanswer3]=[IIS_Exam%1%1].[correctanswer3])  "
            "and ([IIS_Exam%1].[correctanswer4]=[IIS_Exam%1%1].[correctanswer4])) and  [IIS_Exam%1].[catid]=").arg(s) + "0";
    }
    // Exam 1's scoring statement selects rows whose four marks equal the paired table's, while
    // exams 2 and 3 below use <> with OR and spell the table IIS_exam; the texts are kept exactly
    // as issued.
    QTest::newRow("score exam 1") << QStringLiteral(
        "SELECT IIS_Exam1.ID, IIS_Exam1.correctanswer1,  IIS_Exam1.correctanswer2, IIS_Exam1.correctanswer3,  IIS_Exam1.correctanswer4, "
        "IIS_Exam1.question,  IIS_Exam1.answer1, IIS_Exam1.answer2, IIS_Exam1.answer3,  IIS_Exam1.answer4, IIS_Exam1.explanation  "
        "FROM IIS_Exam1 INNER JOIN IIS_Exam11  ON IIS_Exam1.ID = IIS_Exam11.ID  WHERE (([IIS_Exam1].[id]=[IIS_Exam11].[id]) AND  "
        "([IIS_Exam1].[correctanswer1]=[IIS_Exam11].[correctanswer1])  and ([IIS_Exam1].[correctanswer2]=[IIS_Exam11].[correctanswer2])  "
        "and ([IIS_Exam1].[correctanswer3]=[IIS_Exam11].[correctanswer3])  and ([IIS_Exam1].[correctanswer4]=[IIS_Exam11].[correctanswer4]));");
    for (int n = 2; n <= 3; ++n)
        QTest::addRow("score exam %d", n) << QStringLiteral(
            "SELECT IIS_exam%1.ID, IIS_exam%1.correctanswer1,  IIS_exam%1.correctanswer2, IIS_exam%1.correctanswer3,  "
            "IIS_exam%1.correctanswer4, IIS_exam%1.question,  IIS_exam%1.answer1, IIS_exam%1.answer2, IIS_exam%1.answer3,  "
            "IIS_exam%1.answer4, IIS_exam%1.explanation  FROM IIS_exam%1 INNER JOIN IIS_exam%1%1  ON IIS_exam%1.ID = IIS_exam%1%1.ID  "
            "WHERE (([IIS_exam%1].[id]=[IIS_exam%1%1].[id]) AND  ([IIS_exam%1].[correctanswer1]<>[IIS_exam%1%1].[correctanswer1])  "
            "OR ([IIS_exam%1].[correctanswer2]<>[IIS_exam%1%1].[correctanswer2])  OR ([IIS_exam%1].[correctanswer3]<>[IIS_exam%1%1].[correctanswer3])  "
            "OR ([IIS_exam%1].[correctanswer4]<>[IIS_exam%1%1].[correctanswer4]));").arg(n);
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("wrong answers %d", n) << QStringLiteral(
            "SELECT IIS_exam%1.ID, IIS_exam%1%1.correctanswer1,  IIS_exam%1%1.correctanswer2, IIS_exam%1%1.correctanswer3,  "
            "IIS_exam%1%1.correctanswer4, IIS_exam%1%1.question,  IIS_exam%1%1.answer1, IIS_exam%1%1.answer2, IIS_exam%1%1.answer3,  "
            "IIS_exam%1%1.answer4, IIS_exam%1%1.explanation, IIS_exam%1%1.diagram1,  IIS_exam%1.correctanswer1, IIS_exam%1.correctanswer2,  "
            "IIS_exam%1.correctanswer3, IIS_exam%1.correctanswer4, IIS_Exam%1.cat_desc  FROM IIS_exam%1 INNER JOIN IIS_exam%1%1  "
            "ON IIS_exam%1.ID = IIS_exam%1%1.ID  WHERE (([IIS_exam%1].[id]=[IIS_exam%1%1].[id]) AND  "
            "([IIS_exam%1].[correctanswer1]<>[IIS_exam%1%1].[correctanswer1])  OR ([IIS_exam%1].[correctanswer2]<>[IIS_exam%1%1].[correctanswer2])  "
            "OR ([IIS_exam%1].[correctanswer3]<>[IIS_exam%1%1].[correctanswer3])  OR ([IIS_exam%1].[correctanswer4]<>[IIS_exam%1%1].[correctanswer4]));").arg(n);
}

void TestDialect::programStatementsRun()
{
    QFETCH(QString, statement);
    test::FixtureBank bank;
    for (int exam = 1; exam <= 3; ++exam)
        bank.addSimpleQuestions(exam, 4, exam * 100);
    // Draw row 1 names question 100 and showans holds 101, so the exam 1 joins have a row to
    // match.
    bank.exec("INSERT INTO tblRandom VALUES (1, 100); INSERT INTO showans (id) VALUES (101);");
    Database db;
    QVERIFY2(db.open(QString::fromUtf8("crv09.mdb")), qPrintable(db.errorString()));
    // On failure the message shows the database error and the translated text of the statement.
    QVERIFY2(db.execute(statement), qPrintable(db.errorString() + " in " + dialect::translate(statement)));
}

void TestDialect::recordSourceKinds()
{
    // Leading blanks and lower case still make a statement; table names, even with a blank or
    // ending in digits, do not.
    QVERIFY(dialect::isStatement("  select * from t"));
    QVERIFY(dialect::isStatement("SELECT tblRandom.id FROM t"));
    QVERIFY(!dialect::isStatement("Test Information"));
    QVERIFY(!dialect::isStatement("IIS_Exam11"));
    // tableNameOf strips surrounding brackets or blanks to give the bare name.
    QCOMPARE(dialect::tableNameOf("[Test Information]"), QString("Test Information"));
    QCOMPARE(dialect::tableNameOf(" cat_scores "), QString("cat_scores"));
}

void TestDialect::plainSelect()
{
    // DISTINCT, GROUP BY and UNION only disqualify at the top level: a GROUP BY inside a
    // parenthesised subquery still leaves the select plain.
    QVERIFY(dialect::isPlainSelect("SELECT a, b FROM t INNER JOIN u ON t.id = u.id WHERE (x IN (SELECT y FROM v GROUP BY y))"));
    QVERIFY(!dialect::isPlainSelect("SELECT DISTINCT a FROM t"));
    QVERIFY(!dialect::isPlainSelect("SELECT a FROM t GROUP BY a"));
    QVERIFY(!dialect::isPlainSelect("SELECT a FROM t UNION SELECT a FROM u"));
    QVERIFY(!dialect::isPlainSelect("UPDATE t SET a = 1"));
}

QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
