#include "data/question_schema.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace quizdesk;

namespace {

struct BuildResult {
    int exitCode = -1;
    QString errors;
};

BuildResult runBuilder(const QString &output, const QString &categories, const QString &testInformation,
                       const QString &exhibits, const QStringList &banks)
{
    QProcess process;
    process.start(QStringLiteral(QUIZDESK_BANK_BUILDER),
                  QStringList{output} + banks
                      + QStringList{"--categories", categories, "--test-information", testInformation,
                                    "--exhibits", exhibits});
    if (!process.waitForFinished(60000))
        return {-1, QStringLiteral("bank_builder did not finish: ") + process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Every row of a query on a database file, opened read-only.
QList<QVariantList> query(const QString &file, const QString &sql)
{
    QList<QVariantList> rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        qWarning("query failed: %s in %s", sqlite3_errmsg(db), qPrintable(sql));
        sqlite3_close(db);
        return {{QStringLiteral("query failed")}};
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << qlonglong(sqlite3_column_int64(stmt, i)); break;
            default: row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            }
        }
        rows << row;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QVariantList column(const QString &file, const QString &sql)
{
    QVariantList values;
    for (const QVariantList &row : query(file, sql))
        values << row.value(0);
    return values;
}

QString describe(const QVariantList &values)
{
    QStringList texts;
    for (const QVariant &v : values)
        texts << v.toString();
    return texts.join(QStringLiteral(", "));
}

// A content folder of two categories, test information and two pictures (one
// sound, one not a picture at all) in which a test writes bank.yaml.
class ContentFixture {
public:
    ContentFixture()
    {
        write("categories.yaml", "categories:\n"
                                 "  - key: net\n    description: Networking\n"
                                 "  - key: os\n    description: Operating Systems\n");
        write("info.yaml", "test_name: Fixture Exam\nauthor_name: A. Author\ncopyright_date: \"2026\"\n"
                           "test_description: A small bank.\ntest_disclaimer: No warranty.\n"
                           "number_of_questions: \"2\"\n");
        QDir(m_dir.path()).mkdir("exhibits");
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(path("exhibits/good.png"));
        write("exhibits/broken.png", "this is not a picture\n");
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString output() const { return path("out.mdb"); }

    void write(const QString &name, const QByteArray &text) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    BuildResult build(const QByteArray &bankText) const
    {
        write("bank.yaml", bankText);
        return runBuilder(output(), path("categories.yaml"), path("info.yaml"), path("exhibits"),
                          {path("bank.yaml")});
    }

private:
    QTemporaryDir m_dir;
};

// One question in YAML. `changes` holds "field: value" lines that replace the
// default field, "-field" to leave a field out and "+field: value" to add a
// line as it stands (even a second one of a field).
QByteArray question(int id, const QStringList &changes = {})
{
    QList<QPair<QString, QString>> fields = {{"id", QString::number(id)},
                                             {"category", "net"},
                                             {"type", "single_answer"},
                                             {"question", "Which port does HTTPS use by default?"},
                                             {"answers", "[\"21\", \"80\", \"443\", \"8080\"]"},
                                             {"correct", "[3]"},
                                             {"explanation", "HTTPS listens on TCP 443."}};
    QStringList extra;
    for (const QString &change : changes) {
        if (change.startsWith('-')) {
            fields.removeIf([&](const auto &f) { return f.first == change.mid(1); });
        } else if (change.startsWith('+')) {
            extra << change.mid(1);
        } else {
            const QString name = change.section(':', 0, 0);
            const QString value = change.section(':', 1).trimmed();
            auto it = std::find_if(fields.begin(), fields.end(), [&](const auto &f) { return f.first == name; });
            if (it != fields.end())
                it->second = value;
            else
                fields.append({name, value});
        }
    }
    QString text;
    for (const auto &[name, value] : fields)
        text += QStringLiteral("%1%2: %3\n").arg(text.isEmpty() ? "  - " : "    ", name, value);
    for (const QString &line : extra)
        text += QStringLiteral("    %1\n").arg(line);
    return text.toUtf8();
}

QByteArray bank(const QList<QByteArray> &questions, int exam = 1)
{
    QByteArray text = "exam: " + QByteArray::number(exam) + "\nquestions:\n";
    for (const QByteArray &q : questions)
        text += q;
    return text;
}

} // namespace

class TestBankBuilder : public QObject {
    Q_OBJECT
private slots:
    void realContentKeepsTheInvariants_data();
    void realContentKeepsTheInvariants();
    void writesSheetKeyAndCategories();
    void rejectsContentErrors_data();
    void rejectsContentErrors();

private:
    void checkExam(const QString &db, int exam, int minimumRows, int minimumExhibits, const QString &exhibitDir);
};

void TestBankBuilder::realContentKeepsTheInvariants_data()
{
    QTest::addColumn<QString>("testInformation");
    QTest::addColumn<QStringList>("banks");
    QTest::addColumn<int>("minimumRows");
    QTest::addColumn<int>("minimumExhibits");

    QTest::newRow("crv09.mdb") << "test_information.yaml" << QStringList{"exam1.yaml", "exam2.yaml", "exam3.yaml"}
                               << 90 << 8;
    QTest::newRow("crv009.mdb") << "demo/test_information.yaml" << QStringList{"demo/exam1.yaml"} << 25 << 3;
}

void TestBankBuilder::realContentKeepsTheInvariants()
{
    QFETCH(QString, testInformation);
    QFETCH(QStringList, banks);
    QFETCH(int, minimumRows);
    QFETCH(int, minimumExhibits);

    const QString source = qEnvironmentVariable("QUIZDESK_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "QUIZDESK_SOURCE_DIR is not set");
    const QDir content(source + "/content");
    QStringList bankPaths;
    for (const QString &b : banks)
        bankPaths << content.filePath(b);

    QTemporaryDir dir;
    const QString db = dir.filePath(QTest::currentDataTag());
    const BuildResult result = runBuilder(db, content.filePath("categories.yaml"), content.filePath(testInformation),
                                          content.filePath("exhibits"), bankPaths);
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));

    const int categories = column(db, "SELECT count(*) FROM cat").value(0).toInt();
    QVERIFY2(categories >= 1 && categories <= 10, qPrintable(QString::number(categories)));
    QVariantList expectedNumbers;
    for (int i = 1; i <= categories; ++i)
        expectedNumbers << qlonglong(i);
    QCOMPARE(column(db, "SELECT sl_no FROM cat"), expectedNumbers);

    for (int exam = 1; exam <= banks.size(); ++exam) {
        checkExam(db, exam, minimumRows, minimumExhibits, content.filePath("exhibits"));
        if (QTest::currentTestFailed())
            return;
    }

    QString texts;
    for (int exam = 1; exam <= banks.size(); ++exam)
        texts += QStringLiteral("%1SELECT ID, question FROM %2").arg(exam > 1 ? " UNION ALL " : "", schema::answerSheetTable(exam));
    const QVariantList repeated = column(db, "SELECT min(ID) FROM (" + texts + ") GROUP BY question HAVING count(*) > 1");
    QVERIFY2(repeated.isEmpty(), qPrintable("the same question text twice, first at IDs " + describe(repeated)));

    const QList<QVariantList> info = query(db, "SELECT * FROM \"Test Information\"");
    QCOMPARE(info.size(), 1);
    for (const QVariant &field : info.first())
        QVERIFY(!field.toString().trimmed().isEmpty());

    for (const char *table : {"tblRandom", "showans", "cat_scores"})
        QCOMPARE(column(db, QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0).toInt(), 0);
}

void TestBankBuilder::checkExam(const QString &db, int exam, int minimumRows, int minimumExhibits,
                                const QString &exhibitDir)
{
    const QString sheet = schema::answerSheetTable(exam);
    const QString key = schema::answerKeyTable(exam);
    const auto failing = [&](const QString &what, const QString &sql) {
        const QVariantList ids = column(db, QString(sql).replace("{sheet}", sheet).replace("{key}", key));
        return ids.isEmpty() ? QString() : QStringLiteral("%1: %2: %3").arg(sheet, what, describe(ids));
    };
    const auto verifyNone = [&](const QString &what, const QString &sql) {
        const QString problem = failing(what, sql);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    };

    const int rows = column(db, QStringLiteral("SELECT count(*) FROM %1").arg(sheet)).value(0).toInt();
    QVERIFY2(rows >= minimumRows, qPrintable(QStringLiteral("%1 holds %2 rows").arg(sheet).arg(rows)));
    QCOMPARE(column(db, QStringLiteral("SELECT count(*) FROM %1").arg(key)).value(0).toInt(), rows);

    verifyNone("rows that differ from the key or have none",
               "SELECT s.ID FROM {sheet} s LEFT JOIN {key} k ON k.ID = s.ID WHERE k.ID IS NULL "
               "OR s.question IS NOT k.question OR s.answer1 IS NOT k.answer1 OR s.answer2 IS NOT k.answer2 "
               "OR s.answer3 IS NOT k.answer3 OR s.answer4 IS NOT k.answer4 OR s.explanation IS NOT k.explanation "
               "OR s.question_type IS NOT k.question_type OR s.diagram1 IS NOT k.diagram1");
    verifyNone("keys marking no choice, or single answers marking more than one",
               "SELECT ID FROM {key} WHERE question_type NOT IN ('single_answer', 'multiple_answer') "
               "OR correctanswer1 + correctanswer2 + correctanswer3 + correctanswer4 = 0 "
               "OR (question_type = 'single_answer' "
               "AND correctanswer1 + correctanswer2 + correctanswer3 + correctanswer4 <> 1)");
    verifyNone("marks that are not 0 or 1", "SELECT ID FROM {key} WHERE correctanswer1 NOT IN (0, 1) "
               "OR correctanswer2 NOT IN (0, 1) OR correctanswer3 NOT IN (0, 1) OR correctanswer4 NOT IN (0, 1)");
    verifyNone("answer sheet rows with a mark", "SELECT ID FROM {sheet} WHERE correctanswer1 <> 0 OR correctanswer2 <> 0 "
               "OR correctanswer3 <> 0 OR correctanswer4 <> 0");
    verifyNone("rows whose category is not a row of cat or has another description",
               "SELECT s.ID FROM {sheet} s LEFT JOIN cat c ON c.sl_no = s.catid + 1 WHERE c.sl_no IS NULL "
               "OR s.cat_desc IS NOT c.cat_desc");
    verifyNone("categories without a question", "SELECT sl_no FROM cat WHERE sl_no - 1 NOT IN (SELECT catid FROM {sheet})");

    // The draw takes its range from the first and last rows in stored order.
    const QVariantList ids = column(db, QStringLiteral("SELECT ID FROM %1 ORDER BY rowid").arg(sheet)); // stored order
    for (int i = 1; i < ids.size(); ++i)
        QVERIFY2(ids[i].toInt() > ids[i - 1].toInt(), qPrintable(QStringLiteral("%1: ID %2 stored after %3")
                                                                     .arg(sheet, ids[i].toString(), ids[i - 1].toString())));

    const QVariantList exhibits =
        column(db, QStringLiteral("SELECT DISTINCT diagram1 FROM %1 WHERE diagram1 IS NOT NULL").arg(sheet));
    QVERIFY2(column(db, QStringLiteral("SELECT count(*) FROM %1 WHERE diagram1 IS NOT NULL").arg(sheet))
                     .value(0).toInt() >= minimumExhibits,
             qPrintable(sheet + ": too few questions with an exhibit"));
    for (const QVariant &name : exhibits) {
        QImageReader reader(QDir(exhibitDir).filePath(name.toString()));
        QVERIFY2(!reader.read().isNull(), qPrintable(sheet + ": exhibit " + name.toString() + ": " + reader.errorString()));
    }
}

void TestBankBuilder::writesSheetKeyAndCategories()
{
    ContentFixture content;
    content.write("out.mdb", "left over from an earlier build");
    const BuildResult result = content.build(bank(
        {question(5), question(9, {"category: os", "type: multiple_answer", "correct: [4, 2]", "exhibit: good.png",
                                   "explanation: |\n      Two lines\n      of text.\n"})},
        2));
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    const QString db = content.output();
    QVERIFY(!QFile::exists(db + ".partial"));

    const QList<QVariantList> sheet = {
        {5LL, 0LL, "Networking", 0LL, 0LL, 0LL, 0LL, "single_answer", QVariant()},
        {9LL, 1LL, "Operating Systems", 0LL, 0LL, 0LL, 0LL, "multiple_answer", "good.png"}};
    QCOMPARE(query(db, "SELECT ID, catid, cat_desc, correctanswer1, correctanswer2, correctanswer3, correctanswer4, "
                       "question_type, diagram1 FROM IIS_Exam2"),
             sheet);
    const QList<QVariantList> key = {{5LL, 0LL, 0LL, 1LL, 0LL, "443", QVariant()},
                                     {9LL, 0LL, 1LL, 0LL, 1LL, "443", "good.png"}};
    QCOMPARE(query(db, "SELECT ID, correctanswer1, correctanswer2, correctanswer3, correctanswer4, answer3, diagram1 "
                       "FROM IIS_Exam22"),
             key);
    QCOMPARE(column(db, "SELECT explanation FROM IIS_Exam22 WHERE ID = 9").value(0).toString(),
             QString("Two lines\nof text."));
    QCOMPARE(column(db, "SELECT count(*) FROM IIS_Exam1").value(0).toInt(), 0);

    const QList<QVariantList> cat = {{1LL, "Networking"}, {2LL, "Operating Systems"}};
    QCOMPARE(query(db, "SELECT sl_no, cat_desc FROM cat"), cat);
    QCOMPARE(query(db, "SELECT test_name, number_of_questions FROM \"Test Information\""),
             (QList<QVariantList>{{"Fixture Exam", "2"}}));
}

void TestBankBuilder::rejectsContentErrors_data()
{
    QTest::addColumn<QByteArray>("bankText");
    QTest::addColumn<QString>("message");   // after "<dir>/bank.yaml"

    const auto withSeven = [](const QStringList &changes) {
        return bank({question(5), question(7, QStringList{"category: os"} + changes)});
    };
    QTest::newRow("missing field") << withSeven({"-explanation"}) << ": question 7: missing field 'explanation'";
    QTest::newRow("three answers") << withSeven({"answers: [a, b, c]"}) << ": question 7: 'answers' must be a list of exactly four";
    QTest::newRow("five answers") << withSeven({"answers: [a, b, c, d, e]"}) << ": question 7: 'answers' must be a list of exactly four";
    QTest::newRow("no correct choice") << withSeven({"correct: []"}) << ": question 7: no correct choice";
    QTest::newRow("choice out of range") << withSeven({"correct: [5]"}) << ": question 7: correct choice '5'";
    QTest::newRow("single answer, two correct") << withSeven({"correct: [1, 3]"}) << ": question 7: single_answer question with 2";
    QTest::newRow("unknown type") << withSeven({"type: single"}) << ": question 7: unknown type 'single'";
    QTest::newRow("unknown category") << bank({question(5), question(7, {"category: printers"})})
                                      << ": question 7: unknown category 'printers'";
    QTest::newRow("exhibit missing") << withSeven({"exhibit: nowhere.png"}) << ": question 7: exhibit file 'nowhere.png' not found";
    QTest::newRow("exhibit unreadable") << withSeven({"exhibit: broken.png"}) << ": question 7: exhibit file 'broken.png' cannot be read";
    QTest::newRow("exhibit outside the folder") << withSeven({"exhibit: ../info.yaml"}) << ": question 7: exhibit '../info.yaml' must be a bare file name";
    QTest::newRow("misspelt field") << withSeven({"exhbit: good.png"}) << ": question 7: unknown field 'exhbit'";
    QTest::newRow("field twice") << withSeven({"+correct: [2]"}) << ": question 7: field 'correct' is given twice";
    QTest::newRow("duplicate ID") << bank({question(5), question(7, {"category: os"}), question(7)})
                                  << ": question 7: duplicate ID";
    QTest::newRow("IDs not ascending") << bank({question(7, {"category: os"}), question(5)})
                                       << ": question 5: IDs must ascend";
    QTest::newRow("category without question") << bank({question(5), question(7)}) << ": category 'os' has no question";
    QTest::newRow("YAML syntax") << QByteArray("exam: 1\nquestions:\n  - id: 5\n    answers: [a, b\n    correct: [1]\n")
                                 << ":5:";
}

void TestBankBuilder::rejectsContentErrors()
{
    QFETCH(QByteArray, bankText);
    QFETCH(QString, message);

    ContentFixture content;
    content.write("out.mdb", "left over from an earlier build");
    const BuildResult result = content.build(bankText);
    QVERIFY2(result.exitCode != 0, "the builder accepted the bank");
    QVERIFY2(result.errors.contains(content.path("bank.yaml") + message), qPrintable(result.errors));
    QVERIFY2(!QFile::exists(content.output()), "a failed build left a database file");
}

QTEST_MAIN(TestBankBuilder)
#include "test_bank_builder.moc"
