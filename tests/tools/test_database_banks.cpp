/*
 * Checks the round trip between YAML question banks and the SQLite database the builder writes,
 * and the tool's import-mdb and check commands. initTestCase builds a small content folder in a
 * temporary directory, reads it with readCategories and readBank, and writes bank.sqlite with
 * writeDatabase. The m_categories, m_bank and m_database it fills are shared by every later test.
 * The database is read back with readDatabaseContent and compared field by field, turned into YAML
 * again, or copied and damaged with raw SQL to see which rows are skipped and why. Command tests
 * go through runTool and inspect its exit code, stdout and stderr.
 */
#include "bank_tool_run.h"
#include "tools/bank_yaml.h"
#include "tools/database_banks.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace quizdesk;
using namespace quizdesk::bank;

namespace {

// The second description is quoted because it holds a colon and an ampersand; yamlRoundTrip checks
// that this text survives being written out and read again.
const char kCategories[] = R"(categories:
  - key: net
    description: Networking
  - key: hw
    description: "Hardware: Printers & Peripherals"
)";

// Texts that a careless writer would break: a colon, quotes, a hash, non-ASCII,
// a blank line, leading blanks inside a block, a leading dash.
const char kBank[] = R"(exam: 2
questions:
  - id: 7
    category: net
    objective: net.ports
    type: single_answer
    question: |-
      Which port does "DNS" use: TCP or UDP 53?

        # indented line with a hash
      Último paso.
    answers:
      - 'UDP 53: queries'
      - "- TCP 25"
      - '#53'
      - "  leading blanks"
    correct: [1]
    explanation: Plain one-line explanation.
    exhibit: ports.png
    exhibit_text: A table of ports and the protocols that use them.
  - id: 12
    category: hw
    type: multiple_answer
    question: Which TWO? (Choose TWO.)
    answers: [a, b, c, d]
    correct: [2, 4]
    explanation: |-
      Because.
      Second line.
)";

// Writes the bytes as given, with no newline added. A failed open is recorded by QVERIFY, which
// returns from this helper only, so the calling test keeps going.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Compares every field the round trip must keep except objective, which yamlRoundTrip checks
// separately through the text bankYaml produces.
bool sameQuestion(const Question &a, const Question &b)
{
    return a.id == b.id && a.category == b.category && a.type == b.type && a.question == b.question
           && a.answers == b.answers && a.correct == b.correct && a.explanation == b.explanation && a.exhibit == b.exhibit
           && a.exhibitText == b.exhibitText;
}

// Runs raw SQL on a database file to damage it on purpose. A failing statement only logs a warning
// with SQLite's message; it does not fail the test, so the later assertions on the skipped list
// are what catch a statement that did nothing.
void exec(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qWarning("%s: %s", qPrintable(sql), message);
    sqlite3_free(message);
    sqlite3_close(db);
}

} // namespace

// Test cases run in declaration order after initTestCase. They share the database it writes, so a
// test that damages data does so on a copy, and a test that moves the exhibits folder moves it
// back.
class TestDatabaseBanks : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Categories in file order (net, then hw), as readCategories returned them; several tests
    // index them by position.
    std::vector<Category> m_categories;
    // The exam 2 bank as read from YAML; this is the reference every read-back is compared with.
    Bank m_bank;
    QString m_database;

    // Resolves a name inside the temporary directory, which is removed with everything in it when
    // the test object is destroyed.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // A small content folder, read by the builder's own reader and written as its database.
    void initTestCase()
    {
        // QImage::save does not create missing directories, so the folder must exist before
        // ports.png is saved into it.
        QDir(m_dir.path()).mkdir(QStringLiteral("exhibits"));
        writeFile(path(QStringLiteral("categories.yaml")), kCategories);
        writeFile(path(QStringLiteral("exam2.yaml")), kBank);
        // Only the file's existence matters: question 7 names ports.png as its exhibit, and
        // readBank is given this folder to find it.
        QImage(8, 8, QImage::Format_RGB32).save(path(QStringLiteral("exhibits/ports.png")));
        QString error;
        QVERIFY2(readCategories(path(QStringLiteral("categories.yaml")), &m_categories, &error), qPrintable(error));
        QVERIFY2(readBank(path(QStringLiteral("exam2.yaml")), m_categories, {}, path(QStringLiteral("exhibits")), &m_bank, &error),
                 qPrintable(error));
        // The fourth field is the test description that databaseGivesBackTheBank expects back as
        // "About it".
        const TestInformation info{"Practice", "Author", "2026", "About it", "Terms", "65"};
        m_database = path(QStringLiteral("bank.sqlite"));
        // Only exam 2 is passed, so the other exams' tables are left empty.
        QVERIFY2(writeDatabase(m_database, m_categories, info, {m_bank}, &error), qPrintable(error));
    }

    void databaseGivesBackTheBank()
    {
        DatabaseContent content;
        QString error;
        QVERIFY2(readDatabaseContent(m_database, m_categories, &content, &error), qPrintable(error));
        // Order is kept: index 1 is still hw, the second entry in kCategories.
        QCOMPARE(content.categories.size(), std::size_t(2));
        QCOMPARE(content.categories[1].key, QStringLiteral("hw"));
        QVERIFY(content.hasTestInformation);
        QCOMPARE(content.testInformation.testDescription, QStringLiteral("About it"));
        QCOMPARE(content.banks.size(), std::size_t(1));
        QCOMPARE(content.banks[0].exam, 2);
        QCOMPARE(content.banks[0].questions.size(), m_bank.questions.size());
        for (std::size_t i = 0; i < m_bank.questions.size(); ++i)
            QVERIFY2(sameQuestion(content.banks[0].questions[i], m_bank.questions[i]), qPrintable(QString::number(i)));
        // Exams 1 and 3 have no rows; the builder's schema has their tables.
        QVERIFY(content.skipped.join('\n').contains(QStringLiteral("exam 1: no question to keep")));
    }

    // YAML -> database -> YAML: the written bank reads back through the builder's reader unchanged.
    void yamlRoundTrip()
    {
        DatabaseContent content;
        QString error;
        QVERIFY(readDatabaseContent(m_database, m_categories, &content, &error));
        const QString again = path(QStringLiteral("again/exam2.yaml"));
        QVERIFY(writeFolder(path(QStringLiteral("again")),
                            {{QStringLiteral("exam2.yaml"), bankYaml(content.banks[0], content.categories)},
                             {QStringLiteral("categories.yaml"), categoriesYaml(content.categories)}},
                            &error));
        std::vector<Category> categories;
        Bank bank;
        QVERIFY2(readCategories(path(QStringLiteral("again/categories.yaml")), &categories, &error), qPrintable(error));
        // The description with a colon and an ampersand must come back unchanged after
        // categoriesYaml writes it.
        QCOMPARE(categories[1].description, m_categories[1].description);
        QVERIFY2(readBank(again, categories, {}, path(QStringLiteral("exhibits")), &bank, &error), qPrintable(error));
        QCOMPARE(bank.questions.size(), m_bank.questions.size());
        for (std::size_t i = 0; i < bank.questions.size(); ++i)
            QVERIFY2(sameQuestion(bank.questions[i], m_bank.questions[i]), qPrintable(QString::number(i)));
        // Objectives ride along when a bank carries them.
        Bank withObjective = m_bank;
        // The four leading blanks place objective among the question's own fields, inside its list
        // item.
        QVERIFY(bankYaml(withObjective, m_categories).contains(QStringLiteral("    objective: net.ports\n")));
    }

    void keysFromDescriptions_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("key");
        // Lowercased, with the comma and space collapsing to a single underscore rather than two.
        QTest::newRow("words") << "Hardware, Printers and Peripherals" << "hardware_printers_and_peripherals";
        // Non-ASCII letters are kept and lowercased, not dropped.
        QTest::newRow("non-ASCII") << QStringLiteral("Sécurité") << QStringLiteral("sécurité");
        // When no letter or digit is left, the fallback key "category" is used.
        QTest::newRow("nothing usable") << "--" << "category";
    }
    void keysFromDescriptions()
    {
        QFETCH(QString, description);
        QFETCH(QString, key);
        QCOMPARE(categoryKeyFor(description), key);
    }

    // What the builder would refuse is listed with its reason, the rest is kept.
    void skipsWhatTheBuilderRefuses()
    {
        const QString file = path(QStringLiteral("faulty.sqlite"));
        // The damage goes into a copy, so m_database stays intact for the tests that follow.
        QFile::copy(m_database, file);
        // Question 7 gets a type the reader does not know, so it should be skipped for that
        // reason.
        exec(file, QStringLiteral("UPDATE IIS_Exam22 SET question_type = 'true_false' WHERE ID = 7"));
        // Question 20 is added to both tables; the expected reason below is that its key marks no
        // choice.
        exec(file, QStringLiteral("INSERT INTO IIS_Exam2 (ID, question, answer1, answer2, answer3, answer4, explanation, question_type, catid) "
                                  "VALUES (20, 'q', 'a', 'b', 'c', 'd', 'e', 'single_answer', 0)"));
        exec(file, QStringLiteral("INSERT INTO IIS_Exam22 (ID, question, answer1, answer2, answer3, answer4, explanation, question_type) "
                                  "VALUES (20, 'q', 'a', 'b', 'c', 'd', 'e', 'single_answer')"));
        // With this table gone, the expected skipped entry is SQLite's "no such table" error for
        // it.
        exec(file, QStringLiteral("DROP TABLE IIS_Exam33"));
        // The exam 1 read should then fail with SQLite's "no such column" message, which is
        // reported as skipped rather than ending the whole read.
        exec(file, QStringLiteral("ALTER TABLE IIS_Exam11 DROP COLUMN diagram1"));
        DatabaseContent content;
        QString error;
        QVERIFY(readDatabaseContent(file, m_categories, &content, &error));
        const QString skipped = content.skipped.join('\n');
        QVERIFY2(skipped.contains(QStringLiteral("IIS_Exam22: question 7: unknown question_type 'true_false'")), qPrintable(skipped));
        QVERIFY2(skipped.contains(QStringLiteral("IIS_Exam22: question 20: the key marks no choice")), qPrintable(skipped));
        QVERIFY2(skipped.contains(QStringLiteral("no such table: IIS_Exam33")), qPrintable(skipped));
        QVERIFY2(skipped.contains(QStringLiteral("no such column: k.diagram1")), qPrintable(skipped));
        QCOMPARE(content.banks.size(), std::size_t(1));
        // Questions 7 and 20 are dropped, so only question 12 of exam 2 is left.
        QCOMPARE(content.banks[0].questions.size(), std::size_t(1));
        QCOMPARE(content.banks[0].questions[0].id, 12);
    }

    // The command: a database the build made becomes a folder that `check` accepts.
    void importThenCheck()
    {
        const QString out = path(QStringLiteral("imported"));
        // The categories file is passed so the imported folder gets the same keys and
        // descriptions.
        Run run = runTool({QStringLiteral("import-mdb"), m_database, out, QStringLiteral("--categories"), path(QStringLiteral("categories.yaml"))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("exam2.yaml: 2 questions")));
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/test_information.yaml")));
        // check needs ports.png next to the imported banks, so the exhibits folder is lent to the
        // imported folder for this one run.
        QDir(m_dir.path()).rename(QStringLiteral("exhibits"), QStringLiteral("imported/exhibits"));
        run = runTool({QStringLiteral("check"), out});
        // The folder is moved back before any assertion, because a failing QVERIFY returns at once
        // and would otherwise leave it moved for later tests.
        QDir(m_dir.path()).rename(QStringLiteral("imported/exhibits"), QStringLiteral("exhibits"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY(run.out.contains(QStringLiteral("exam2.yaml")));

        // Into a folder that holds something: refused, nothing touched.
        run = runTool({QStringLiteral("import-mdb"), m_database, out});
        // The out folder already holds the first import, so a second import into it must fail.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(QStringLiteral("not an empty folder")));
    }

    void checkRefusesWithTheBuildersReason()
    {
        const QString dir = path(QStringLiteral("broken"));
        QDir(m_dir.path()).mkdir(QStringLiteral("broken"));
        writeFile(dir + QStringLiteral("/categories.yaml"), kCategories);
        // Question 12 loses its key. This folder has no exhibits subfolder, so the exhibit lines
        // are removed too, leaving the empty key as the reason check should give.
        QByteArray bank(kBank);
        bank.replace("correct: [2, 4]", "correct: []");
        bank.replace("    exhibit: ports.png\n", "");
        bank.replace("    exhibit_text: A table of ports and the protocols that use them.\n", "");
        writeFile(dir + QStringLiteral("/exam1.yaml"), bank);
        const Run run = runTool({QStringLiteral("check"), dir});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("exam1.yaml: question 12: no correct choice")), qPrintable(run.err));
    }

    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a database") << QByteArray("hello\n") << "not an Access";
        QTest::newRow("empty") << QByteArray() << "not an Access";
        // The explicit length 16 keeps the terminating NUL of the SQLite header; the char-pointer
        // constructor alone would stop before it. The header plus 50 junk bytes passes the first
        // test but is not a usable question database.
        QTest::newRow("truncated SQLite") << QByteArray("SQLite format 3\0", 16) + QByteArray(50, 'x') << "not a question database";
    }
    void importRefusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // Each data row overwrites the same input file.
        const QString input = path(QStringLiteral("in.mdb"));
        writeFile(input, content);
        const QString out = path(QStringLiteral("never"));
        const Run run = runTool({QStringLiteral("import-mdb"), input, out});
        QCOMPARE(run.exitCode, 1);
        // Each refusal names the input file followed by ": " and then the reason.
        QVERIFY2(run.err.contains(input + QStringLiteral(": ")) && run.err.contains(message), qPrintable(run.err));
        // A refused import must not create its output folder.
        QVERIFY(!QFileInfo::exists(out));
    }

    // A real Jet file with no question tables: every table copied, none of them a bank.
    void jetFileWithoutBanks()
    {
        const QString jet = QStringLiteral(QUIZDESK_JET_DATA "/DateTestDatabase.mdb");
        // The data folder may be absent, so the test is skipped rather than failed.
        if (!QFileInfo::exists(jet))
            QSKIP("the shared Jet files are not here");
        const QString input = path(QStringLiteral("dates.mdb"));
        // The tool works on a copy inside the temporary directory.
        QFile::copy(jet, input);
        const QString out = path(QStringLiteral("dates"));
        const Run run = runTool({QStringLiteral("import-mdb"), input, out});
        QCOMPARE(run.exitCode, 1);
        // Per-table problems go to stdout, while the final refusal goes to stderr.
        QVERIFY2(run.out.contains(QStringLiteral("no such table: IIS_Exam11")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("categories: no such table: cat")), qPrintable(run.out));
        QVERIFY(run.err.contains(QStringLiteral("no exam's question tables")));
        QVERIFY(!QFileInfo::exists(out));
    }
};

// Runs the tests with a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDatabaseBanks)
#include "test_database_banks.moc"
