/*
 * Runs the bank builder as a separate process on YAML content and checks the SQLite database it
 * writes, or the errors and report it prints. ContentFixture lays out a temporary content folder
 * with categories, objectives, test information and exhibit pictures. The functions question,
 * bank, spreadBank and biasBank produce bank YAML, which build() writes beside that content and
 * passes to runBuilder. Output is read back through query and column, which open the database
 * read-only. One test checks the real content found under QUIZDESK_SOURCE_DIR, and the others
 * cover table layout, rebuilding over a stale log, rejected content, the printed report and each
 * edition's limits.
 */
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

// exitCode is -1 when the builder crashed or did not finish. errors holds its standard error and
// report its standard output.
struct BuildResult {
    int exitCode = -1;
    QString errors;
    QString report;
};

BuildResult runBuilder(const QString &output, const QString &categories, const QString &testInformation,
                       const QString &exhibits, const QStringList &banks, const QStringList &options = {})
{
    QProcess process;
    // Argument order is the output path, then every bank file, then the named content options,
    // then any extra options.
    process.start(QStringLiteral(QUIZDESK_BANK_BUILDER),
                  QStringList{output} + banks
                      + QStringList{"--categories", categories, "--test-information", testInformation,
                                    "--exhibits", exhibits}
                      + options);
    // After 60 seconds the build counts as unfinished, and the process error goes into errors.
    if (!process.waitForFinished(60000))
        return {-1, QStringLiteral("bank_builder did not finish: ") + process.errorString(), {}};
    // A crash gives -1, so it can never pass as exit code 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()), QString::fromUtf8(process.readAllStandardOutput())};
}

// Every row of a query on a database file, opened read-only.
QList<QVariantList> query(const QString &file, const QString &sql)
{
    QList<QVariantList> rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // Without SQLITE_OPEN_CREATE, querying a missing file fails instead of creating an empty
    // database.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        qWarning("query failed: %s in %s", sqlite3_errmsg(db), qPrintable(sql));
        sqlite3_close(db);
        // Returns a single row that says "query failed", so a comparison with expected rows (even
        // an empty list) fails visibly.
        return {{QStringLiteral("query failed")}};
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // Floats have no case of their own and come back as text. Expectations therefore use
            // qlonglong for integers and QString for everything else.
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

// Joins values with ", " for failure messages, such as "3, 17".
QString describe(const QVariantList &values)
{
    QStringList texts;
    for (const QVariant &v : values)
        texts << v.toString();
    return texts.join(QStringLiteral(", "));
}

// A content folder of two categories, three objectives (and a larger
// syllabus of seventeen net objectives, net.a to net.q, and three os ones,
// os.a to os.c, for banks of full-edition size), test information and
// pictures (sound ones, one exactly each edition's exhibit box and one a pixel
// beyond it, and one not a picture at all) in which a test writes bank.yaml.
class ContentFixture {
public:
    // Each fixture owns its own temporary folder, so every test starts from the same files.
    ContentFixture()
    {
        write("categories.yaml", "categories:\n"
                                 "  - key: net\n    description: Networking\n"
                                 "  - key: os\n    description: Operating Systems\n");
        write("objectives.yaml", "objectives:\n"
                                 "  - key: net.ports\n    category: net\n    title: Ports\n"
                                 "  - key: net.wifi\n    category: net\n    title: Wireless\n"
                                 "  - key: os.cli\n    category: os\n    title: Command line\n");
        // Builds 20 objectives from syllabusKeys, each in the category named before the dot: net.a
        // belongs to net and gets the title "Topic net.a".
        QByteArray syllabus = "objectives:\n";
        for (const QString &key : syllabusKeys())
            syllabus += QStringLiteral("  - key: %1\n    category: %2\n    title: Topic %1\n")
                            .arg(key, key.section('.', 0, 0)).toUtf8();
        write("syllabus.yaml", syllabus);
        // The category "printers" is missing from categories.yaml, so loading this file must fail.
        write("objectives_bad.yaml", "objectives:\n"
                                     "  - key: hw.printers\n    category: printers\n    title: Printers\n");
        write("info.yaml", "test_name: Fixture Exam\nauthor_name: A. Author\ncopyright_date: \"2026\"\n"
                           "test_description: A small bank.\ntest_disclaimer: No warranty.\n"
                           "number_of_questions: \"2\"\n");
        QDir(m_dir.path()).mkdir("exhibits");
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(path("exhibits/good.png"));
        // The name ends in .png but the content is plain text, so decoding the picture fails.
        write("exhibits/broken.png", "this is not a picture\n");
        // Two pictures match each edition's exhibit box exactly, and two others are one pixel
        // wider or taller than it.
        for (const QSize size : {QSize(729, 473), QSize(730, 473), QSize(545, 401), QSize(545, 402)}) {
            QImage boxed(size, QImage::Format_RGB32);
            boxed.fill(Qt::white);
            boxed.save(path(QStringLiteral("exhibits/%1x%2.png").arg(size.width()).arg(size.height())));
        }
    }

    static QStringList syllabusKeys()
    {
        QStringList keys;
        // 'a' to 'q' gives 17 net keys; with the three os keys, 20 in all.
        for (char c = 'a'; c <= 'q'; ++c)
            keys << QStringLiteral("net.%1").arg(QLatin1Char(c));
        return keys << "os.a" << "os.b" << "os.c";
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString output() const { return path("out.mdb"); }

    void write(const QString &name, const QByteArray &text) const
    {
        QFile file(path(name));
        // QVERIFY returns only from write() itself; the failure is still recorded for the running
        // test.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // `options` may name files of the fixture as "{dir}/name".
    BuildResult build(const QByteArray &bankText, QStringList options = {}) const
    {
        write("bank.yaml", bankText);
        // Replaces "{dir}" with the fixture folder, so "{dir}/syllabus.yaml" becomes a real path.
        options.replaceInStrings("{dir}", m_dir.path());
        // The build always reads one bank, bank.yaml, against the fixture's categories, info and
        // exhibits.
        return runBuilder(output(), path("categories.yaml"), path("info.yaml"), path("exhibits"),
                          {path("bank.yaml")}, options);
    }

private:
    QTemporaryDir m_dir;
};

// One question in YAML. `changes` holds "field: value" lines that replace the
// default field, "-field" to leave a field out and "+field: value" to add a
// line as it stands (even a second one of a field). An exhibit comes with a
// description unless the changes give their own or "-exhibit_text".
QByteArray question(int id, const QStringList &changes = {})
{
    // By default the question is a net single-answer question whose key is choice 3, "443", a
    // middle-length option. "8080" is the unique longest option.
    QList<QPair<QString, QString>> fields = {{"id", QString::number(id)},
                                             {"category", "net"},
                                             {"type", "single_answer"},
                                             {"question", "Which port does HTTPS use by default?"},
                                             {"answers", "[\"21\", \"80\", \"443\", \"8080\"]"},
                                             {"correct", "[3]"},
                                             {"explanation", "HTTPS listens on TCP 443."}};
    QStringList extra;
    for (const QString &change : changes) {
        // A "-field" change removes every entry with that name.
        if (change.startsWith('-')) {
            fields.removeIf([&](const auto &f) { return f.first == change.mid(1); });
        } else if (change.startsWith('+')) {
            extra << change.mid(1);
        } else {
            // The name ends at the first colon and the value is the rest, trimmed. "explanation:
            // |\n  …" therefore keeps its block text, colons included.
            const QString name = change.section(':', 0, 0);
            const QString value = change.section(':', 1).trimmed();
            auto it = std::find_if(fields.begin(), fields.end(), [&](const auto &f) { return f.first == name; });
            if (it != fields.end())
                it->second = value;
            else
                fields.append({name, value});
        }
    }
    const auto has = [&](const char *name) {
        return std::any_of(fields.begin(), fields.end(), [&](const auto &f) { return f.first == QLatin1String(name); });
    };
    // For example, question(3, {"exhibit: good.png"}) gains the default exhibit_text line, while
    // adding "-exhibit_text" leaves it out.
    if (has("exhibit") && !has("exhibit_text") && !changes.contains("-exhibit_text"))
        fields.append(qMakePair(QStringLiteral("exhibit_text"), QStringLiteral("A picture as a listener hears it.")));
    QString text;
    for (const auto &[name, value] : fields)
        text += QStringLiteral("%1%2: %3\n").arg(text.isEmpty() ? "  - " : "    ", name, value);
    // Lines added with "+" come after the fields and can repeat one of them.
    for (const QString &line : extra)
        text += QStringLiteral("    %1\n").arg(line);
    return text.toUtf8();
}

QByteArray bank(const QList<QByteArray> &questions, int exam = 1)
{
    // bank(list, 2) begins "exam: 2\nquestions:\n", followed by each item in order.
    QByteArray text = "exam: " + QByteArray::number(exam) + "\nquestions:\n";
    for (const QByteArray &q : questions)
        text += q;
    return text;
}

// How many questions a bank asks on each objective of the fixture's syllabus.
using Spread = QMap<QString, int>;

// 90 questions at the full edition's limits: net.a to net.p 5 each (5 of 90
// is 5.6 %, the most 6 % allows), net.q 2 and os.c 2 (the fewest), os 8 in all.
Spread fullSpread(const Spread &changes = {})
{
    // 16 net keys at 5 plus net.q at 2 make 82 for net, and os.a 3 + os.b 3 + os.c 2 make 8, for
    // 90 in all.
    Spread spread;
    for (const QString &key : ContentFixture::syllabusKeys())
        spread[key] = 5;
    spread["net.q"] = 2;
    spread["os.a"] = 3;
    spread["os.b"] = 3;
    spread["os.c"] = 2;
    // The given changes replace the defaults; a key that was absent is added.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        spread[it.key()] = it.value();
    return spread;
}

// A bank asking `spread` of the syllabus, each question in its objective's
// category. Their keys are neither the longest nor the shortest option.
// `changes` apply to the first question.
QByteArray spreadBank(const Spread &spread, const QStringList &changes = {})
{
    QList<QByteArray> questions;
    // QMap iterates in key order, so the IDs ascend from 1 through net.a to net.q, then through
    // os.a to os.c.
    for (auto it = spread.begin(); it != spread.end(); ++it) {
        for (int n = 0; n < it.value(); ++n) {
            const int id = int(questions.size()) + 1;
            const QStringList fields = {"category: " + it.key().section('.', 0, 0), "objective: " + it.key(),
                                        QStringLiteral("question: Question %1?").arg(id)};
            // Only question 1 receives the extra changes, for example its exhibit.
            questions << question(id, fields + (id == 1 ? changes : QStringList{}));
        }
    }
    return bank(questions);
}

// Single-answer questions on net and os; the first `longestKeys` have the
// unique longest option as their key, the rest a key of middle length.
QByteArray biasBank(int questions, int longestKeys, const QList<QByteArray> &extra = {})
{
    QList<QByteArray> list;
    for (int i = 0; i < questions; ++i)
        list << question(i + 1, {i % 2 ? "category: os" : "category: net",
                                 i < longestKeys ? "correct: [4]" : "correct: [3]"});
    return bank(list + extra);
}

// "{dir}" is replaced by ContentFixture::build with the fixture folder.
const QStringList kFull = {"--edition", "full", "--objectives", "{dir}/syllabus.yaml"};
const QStringList kDemo = {"--edition", "demo"};
const QStringList kDemoSyllabus = {"--edition", "demo", "--objectives", "{dir}/syllabus.yaml"};

} // namespace

// Each slot ending in _data fills the rows for the slot of the same name without the suffix.
class TestBankBuilder : public QObject {
    Q_OBJECT
private slots:
    void realContentKeepsTheInvariants_data();
    void realContentKeepsTheInvariants();
    void writesSheetKeyAndCategories();
    void rebuildLeavesNoOldJournalBeside();
    void rejectsContentErrors_data();
    void rejectsContentErrors();
    void reportsFigures();
    void enforcesEditionRules_data();
    void enforcesEditionRules();

private:
    // Checks one exam's answer sheet and key inside a built database; failures return from this
    // helper only.
    void checkExam(const QString &db, int exam, int minimumRows, int minimumExhibits, const QString &exhibitDir,
                   QSize exhibitBox);
};

void TestBankBuilder::realContentKeepsTheInvariants_data()
{
    QTest::addColumn<QString>("testInformation");
    QTest::addColumn<QStringList>("banks");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("minimumRows");
    QTest::addColumn<int>("minimumExhibits");
    QTest::addColumn<QSize>("exhibitBox");

    // The data tag also serves as the output file's name. The full edition must have at least 90
    // rows and 8 questions with exhibits per exam, with pictures within 729 × 473.
    QTest::newRow("crv09.mdb") << "test_information.yaml" << QStringList{"exam1.yaml", "exam2.yaml", "exam3.yaml"}
                               << "full" << 90 << 8 << QSize(729, 473);
    QTest::newRow("crv009.mdb") << "demo/test_information.yaml" << QStringList{"demo/exam1.yaml"} << "demo" << 25 << 3
                                << QSize(545, 401);
}

void TestBankBuilder::realContentKeepsTheInvariants()
{
    QFETCH(QString, testInformation);
    QFETCH(QStringList, banks);
    QFETCH(QString, edition);
    QFETCH(int, minimumRows);
    QFETCH(int, minimumExhibits);
    QFETCH(QSize, exhibitBox);

    // Needs the source tree, because this test reads the real content rather than the fixture.
    const QString source = qEnvironmentVariable("QUIZDESK_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "QUIZDESK_SOURCE_DIR is not set");
    const QDir content(source + "/content");
    QStringList bankPaths;
    for (const QString &b : banks)
        bankPaths << content.filePath(b);

    QTemporaryDir dir;
    const QString db = dir.filePath(QTest::currentDataTag());
    const BuildResult result = runBuilder(db, content.filePath("categories.yaml"), content.filePath(testInformation),
                                          content.filePath("exhibits"), bankPaths,
                                          {"--edition", edition, "--objectives", content.filePath("objectives.yaml")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));

    // cat must hold between 1 and 10 rows, numbered exactly 1, 2, …, n in stored order.
    const int categories = column(db, "SELECT count(*) FROM cat").value(0).toInt();
    QVERIFY2(categories >= 1 && categories <= 10, qPrintable(QString::number(categories)));
    QVariantList expectedNumbers;
    for (int i = 1; i <= categories; ++i)
        expectedNumbers << qlonglong(i);
    QCOMPARE(column(db, "SELECT sl_no FROM cat"), expectedNumbers);

    for (int exam = 1; exam <= banks.size(); ++exam) {
        checkExam(db, exam, minimumRows, minimumExhibits, content.filePath("exhibits"), exhibitBox);
        // checkExam's QVERIFY returns only from the helper, so the test stops here once a check
        // there has failed.
        if (QTest::currentTestFailed())
            return;
    }

    QString texts;
    for (int exam = 1; exam <= banks.size(); ++exam)
        texts += QStringLiteral("%1SELECT ID, question FROM %2").arg(exam > 1 ? " UNION ALL " : "", schema::answerSheetTable(exam));
    const QVariantList repeated = column(db, "SELECT min(ID) FROM (" + texts + ") GROUP BY question HAVING count(*) > 1");
    QVERIFY2(repeated.isEmpty(), qPrintable("the same question text twice, first at IDs " + describe(repeated)));

    // There must be exactly one information row, and none of its fields may be blank.
    const QList<QVariantList> info = query(db, "SELECT * FROM \"Test Information\"");
    QCOMPARE(info.size(), 1);
    for (const QVariant &field : info.first())
        QVERIFY(!field.toString().trimmed().isEmpty());

    // These tables must be empty in a freshly built bank.
    for (const char *table : {"tblRandom", "showans", "cat_scores"})
        QCOMPARE(column(db, QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0).toInt(), 0);
}

void TestBankBuilder::checkExam(const QString &db, int exam, int minimumRows, int minimumExhibits,
                                const QString &exhibitDir, QSize exhibitBox)
{
    const QString sheet = schema::answerSheetTable(exam);
    const QString key = schema::answerKeyTable(exam);
    // Replaces {sheet} and {key} in the query and, when any IDs come back, turns them into a
    // message naming the table.
    const auto failing = [&](const QString &what, const QString &sql) {
        const QVariantList ids = column(db, QString(sql).replace("{sheet}", sheet).replace("{key}", key));
        return ids.isEmpty() ? QString() : QStringLiteral("%1: %2: %3").arg(sheet, what, describe(ids));
    };
    const auto verifyNone = [&](const QString &what, const QString &sql) {
        const QString problem = failing(what, sql);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    };

    // Both tables must hold the same number of rows, and at least the minimum.
    const int rows = column(db, QStringLiteral("SELECT count(*) FROM %1").arg(sheet)).value(0).toInt();
    QVERIFY2(rows >= minimumRows, qPrintable(QStringLiteral("%1 holds %2 rows").arg(sheet).arg(rows)));
    QCOMPARE(column(db, QStringLiteral("SELECT count(*) FROM %1").arg(key)).value(0).toInt(), rows);

    // IS NOT compares NULLs as values, so a NULL on one side and text on the other counts as a
    // difference.
    verifyNone("rows that differ from the key or have none",
               "SELECT s.ID FROM {sheet} s LEFT JOIN {key} k ON k.ID = s.ID WHERE k.ID IS NULL "
               "OR s.question IS NOT k.question OR s.answer1 IS NOT k.answer1 OR s.answer2 IS NOT k.answer2 "
               "OR s.answer3 IS NOT k.answer3 OR s.answer4 IS NOT k.answer4 OR s.explanation IS NOT k.explanation "
               "OR s.question_type IS NOT k.question_type OR s.diagram1 IS NOT k.diagram1");
    // Every key marks at least one choice, and a single_answer key marks exactly one.
    verifyNone("keys marking no choice, or single answers marking more than one",
               "SELECT ID FROM {key} WHERE question_type NOT IN ('single_answer', 'multiple_answer') "
               "OR correctanswer1 + correctanswer2 + correctanswer3 + correctanswer4 = 0 "
               "OR (question_type = 'single_answer' "
               "AND correctanswer1 + correctanswer2 + correctanswer3 + correctanswer4 <> 1)");
    verifyNone("marks that are not 0 or 1", "SELECT ID FROM {key} WHERE correctanswer1 NOT IN (0, 1) "
               "OR correctanswer2 NOT IN (0, 1) OR correctanswer3 NOT IN (0, 1) OR correctanswer4 NOT IN (0, 1)");
    // Marks belong only in the key; every mark in the answer sheet must be 0.
    verifyNone("answer sheet rows with a mark", "SELECT ID FROM {sheet} WHERE correctanswer1 <> 0 OR correctanswer2 <> 0 "
               "OR correctanswer3 <> 0 OR correctanswer4 <> 0");
    // catid is 0-based while sl_no is 1-based, so catid 0 must match sl_no 1 and carry the same
    // description.
    verifyNone("rows whose category is not a row of cat or has another description",
               "SELECT s.ID FROM {sheet} s LEFT JOIN cat c ON c.sl_no = s.catid + 1 WHERE c.sl_no IS NULL "
               "OR s.cat_desc IS NOT c.cat_desc");
    // Every category must be used by at least one question in this exam.
    verifyNone("categories without a question", "SELECT sl_no FROM cat WHERE sl_no - 1 NOT IN (SELECT catid FROM {sheet})");
    // Every exhibit must have a description of at least 40 characters after trimming.
    verifyNone("exhibits without a description for a listener",
               "SELECT s.ID FROM {sheet} s LEFT JOIN exhibit_text t ON t.exhibit = s.diagram1 "
               "WHERE s.diagram1 IS NOT NULL AND (t.exhibit IS NULL OR length(trim(t.description)) < 40)");

    // The draw takes its range from the first and last rows in stored order.
    const QVariantList ids = column(db, QStringLiteral("SELECT ID FROM %1 ORDER BY rowid").arg(sheet)); // stored order
    // IDs must strictly ascend in rowid order: 5 then 9 passes, while 9 then 5 or 5 then 5 fails.
    for (int i = 1; i < ids.size(); ++i)
        QVERIFY2(ids[i].toInt() > ids[i - 1].toInt(), qPrintable(QStringLiteral("%1: ID %2 stored after %3")
                                                                     .arg(sheet, ids[i].toString(), ids[i - 1].toString())));

    const QVariantList exhibits =
        column(db, QStringLiteral("SELECT DISTINCT diagram1 FROM %1 WHERE diagram1 IS NOT NULL").arg(sheet));
    // The minimum counts questions with an exhibit, not distinct pictures; each distinct picture
    // must then decode and fit the box.
    QVERIFY2(column(db, QStringLiteral("SELECT count(*) FROM %1 WHERE diagram1 IS NOT NULL").arg(sheet))
                     .value(0).toInt() >= minimumExhibits,
             qPrintable(sheet + ": too few questions with an exhibit"));
    for (const QVariant &name : exhibits) {
        QImageReader reader(QDir(exhibitDir).filePath(name.toString()));
        const QImage picture = reader.read();
        QVERIFY2(!picture.isNull(), qPrintable(sheet + ": exhibit " + name.toString() + ": " + reader.errorString()));
        // The exhibit window clips a picture to its box.
        QVERIFY2(picture.width() <= exhibitBox.width() && picture.height() <= exhibitBox.height(),
                 qPrintable(QStringLiteral("%1: exhibit %2 is %3 x %4, larger than the box")
                                .arg(sheet, name.toString()).arg(picture.width()).arg(picture.height())));
    }
}

void TestBankBuilder::writesSheetKeyAndCategories()
{
    ContentFixture content;
    // A file already present at the output path must be replaced.
    content.write("out.mdb", "left over from an earlier build");
    // Exam 2 writes to IIS_Exam2 and IIS_Exam22. Question 9 lists its correct choices out of
    // order, and its explanation is a literal block.
    const BuildResult result = content.build(bank(
        {question(5), question(9, {"category: os", "type: multiple_answer", "correct: [4, 2]", "exhibit: good.png",
                                   "explanation: |\n      Two lines\n      of text.\n"})},
        2));
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    const QString db = content.output();
    // The builder must leave no working copy beside the installed file.
    QVERIFY(!QFile::exists(db + ".partial"));
    // A rollback journal: reading the installed file leaves nothing beside it.
    QCOMPARE(column(db, "PRAGMA journal_mode").value(0).toString(), QString("delete"));

    // catid is 0 for net and 1 for os. The sheet's marks are all 0, and question 5, having no
    // exhibit, has a NULL diagram1.
    const QList<QVariantList> sheet = {
        {5LL, 0LL, "Networking", 0LL, 0LL, 0LL, 0LL, "single_answer", QVariant()},
        {9LL, 1LL, "Operating Systems", 0LL, 0LL, 0LL, 0LL, "multiple_answer", "good.png"}};
    QCOMPARE(query(db, "SELECT ID, catid, cat_desc, correctanswer1, correctanswer2, correctanswer3, correctanswer4, "
                       "question_type, diagram1 FROM IIS_Exam2"),
             sheet);
    // Question 5's key [3] marks 0, 0, 1, 0; question 9's [4, 2] marks 0, 1, 0, 1.
    const QList<QVariantList> key = {{5LL, 0LL, 0LL, 1LL, 0LL, "443", QVariant()},
                                     {9LL, 0LL, 1LL, 0LL, 1LL, "443", "good.png"}};
    QCOMPARE(query(db, "SELECT ID, correctanswer1, correctanswer2, correctanswer3, correctanswer4, answer3, diagram1 "
                       "FROM IIS_Exam22"),
             key);
    // The block keeps its inner line break but has no trailing newline.
    QCOMPARE(column(db, "SELECT explanation FROM IIS_Exam22 WHERE ID = 9").value(0).toString(),
             QString("Two lines\nof text."));
    // Exam 1's table exists but stays empty when only exam 2 is built.
    QCOMPARE(column(db, "SELECT count(*) FROM IIS_Exam1").value(0).toInt(), 0);
    // The description of each picture, in a table of its own.
    QCOMPARE(query(db, "SELECT exhibit, description FROM exhibit_text"),
             (QList<QVariantList>{{"good.png", "A picture as a listener hears it."}}));

    // Categories are numbered from 1 in the order categories.yaml lists them.
    const QList<QVariantList> cat = {{1LL, "Networking"}, {2LL, "Operating Systems"}};
    QCOMPARE(query(db, "SELECT sl_no, cat_desc FROM cat"), cat);
    QCOMPARE(query(db, "SELECT test_name, number_of_questions FROM \"Test Information\""),
             (QList<QVariantList>{{"Fixture Exam", "2"}}));
}

// A program killed with its log not yet written back leaves the -wal beside
// the database; the next build's file must not take in that old log.
void TestBankBuilder::rebuildLeavesNoOldJournalBeside()
{
    ContentFixture content;
    const QByteArray text = bank({question(5), question(9, {"category: os"})});
    QVERIFY2(content.build(text).exitCode == 0, "first build");
    const QString db = content.output();
    {
        sqlite3 *handle = nullptr;
        // WAL mode with automatic checkpoints off keeps the two deletions only in the -wal file.
        QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &handle), SQLITE_OK);
        QCOMPARE(sqlite3_exec(handle, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; DELETE FROM cat; "
                                      "DELETE FROM IIS_Exam11;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Kept aside while open, as a killed program would leave them.
        for (const char *suffix : {"-wal", "-shm"})
            QVERIFY(QFile::copy(db + suffix, db + suffix + ".kept"));
        // Closing the last connection writes the log back and removes it, which is why copies were
        // taken while it was open.
        sqlite3_close(handle);
        // Putting the copies back leaves a log that still holds the deletions, as if the program
        // had been killed.
        for (const char *suffix : {"-wal", "-shm"}) {
            QFile::remove(db + suffix);
            QVERIFY(QFile::rename(db + suffix + ".kept", db + suffix));
        }
    }

    const BuildResult result = content.build(text);
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    // Had the new file taken in the old log, cat and IIS_Exam11 would be empty; counts of 2 show
    // they were not.
    QCOMPARE(column(db, "PRAGMA integrity_check").value(0).toString(), QString("ok"));
    QCOMPARE(column(db, "SELECT count(*) FROM cat").value(0).toInt(), 2);
    QCOMPARE(column(db, "SELECT count(*) FROM IIS_Exam11").value(0).toInt(), 2);
}

void TestBankBuilder::rejectsContentErrors_data()
{
    QTest::addColumn<QByteArray>("bankText");
    QTest::addColumn<QString>("message");   // after "<dir>/bank.yaml"

    // Question 7 is put in os so that both categories have a question and only the change under
    // test can fail.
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
    QTest::newRow("exhibit without a description") << withSeven({"exhibit: good.png", "-exhibit_text"})
                                                   << ": question 7: exhibit 'good.png' has no 'exhibit_text'";
    QTest::newRow("empty description") << withSeven({"exhibit: good.png", "exhibit_text: \"  \""})
                                       << ": question 7: field 'exhibit_text' is empty";
    QTest::newRow("description without an exhibit") << withSeven({"exhibit_text: A switch."})
                                                    << ": question 7: 'exhibit_text' is given without an 'exhibit'";
    QTest::newRow("one picture, two descriptions")
        << bank({question(5, {"exhibit: good.png", "exhibit_text: A switch."}),
                 question(7, {"category: os", "exhibit: good.png", "exhibit_text: A router."})})
        << ": question 7: exhibit 'good.png' is described differently by an earlier question";
    QTest::newRow("misspelt field") << withSeven({"exhbit: good.png"}) << ": question 7: unknown field 'exhbit'";
    QTest::newRow("field twice") << withSeven({"+correct: [2]"}) << ": question 7: field 'correct' is given twice";
    QTest::newRow("duplicate ID") << bank({question(5), question(7, {"category: os"}), question(7)})
                                  << ": question 7: duplicate ID";
    QTest::newRow("IDs not ascending") << bank({question(7, {"category: os"}), question(5)})
                                       << ": question 5: IDs must ascend";
    // Both questions are in net, so os has none.
    QTest::newRow("category without question") << bank({question(5), question(7)}) << ": category 'os' has no question";
    // The flow list "[a, b" is never closed, and the error must carry a position after the file
    // name.
    QTest::newRow("YAML syntax") << QByteArray("exam: 1\nquestions:\n  - id: 5\n    answers: [a, b\n    correct: [1]\n")
                                 << ":5:";
}

void TestBankBuilder::rejectsContentErrors()
{
    QFETCH(QByteArray, bankText);
    QFETCH(QString, message);

    ContentFixture content;
    // A failed build must also remove the output file that was already there.
    content.write("out.mdb", "left over from an earlier build");
    const BuildResult result = content.build(bankText);
    QVERIFY2(result.exitCode != 0, "the builder accepted the bank");
    QVERIFY2(result.errors.contains(content.path("bank.yaml") + message), qPrintable(result.errors));
    QVERIFY2(!QFile::exists(content.output()), "a failed build left a database file");
}

// Option lengths and keys chosen so that each figure can be worked out by hand
// (k = number of keys; credit of picking the k longest, then the k shortest):
//   1 single  aa bbbb* c dd        longest unique key: 1      shortest c: 0
//   2 single  aaa* bbb cc d        tie of two at 3: 1/2       shortest d: 0
//   3 single  a* bb cc dd          key shortest: 0            shortest a: 1
//   4 multi   aaaa* bbbb* cc dd    both longest: 1            0
//   5 multi   aaa* bb cc d*        d is shortest: 0           aaa is longest: 0
//   6 multi   aa* bb* cc d         two of three tied: 1/3     d picked: 0
// Longest pick 1000 × (1 + 1/2 + 1 + 1/3) / 6 = 472.2; shortest 1000 × 1/6 = 166.7;
// unique-longest keys: question 1 of the three single-answer ones.
void TestBankBuilder::reportsFigures()
{
    // Options are one-character strings of chosen lengths, so that the figures in the table above
    // hold.
    const QList<QByteArray> questions = {
        question(1, {"answers: [aa, bbbb, c, dd]", "correct: [2]", "objective: net.ports", "exhibit: good.png"}),
        question(2, {"answers: [aaa, bbb, cc, d]", "correct: [1]", "objective: net.ports"}),
        question(3, {"category: os", "answers: [a, bb, cc, dd]", "correct: [1]", "objective: os.cli"}),
        question(4, {"category: os", "type: multiple_answer", "answers: [aaaa, bbbb, cc, dd]", "correct: [1, 2]",
                     "objective: os.cli"}),
        question(5, {"type: multiple_answer", "answers: [aaa, bb, cc, d]", "correct: [1, 4]", "objective: net.ports"}),
        question(6, {"category: os", "type: multiple_answer", "answers: [aa, bb, cc, d]", "correct: [1, 2]",
                     "objective: os.cli"})};
    ContentFixture content;
    const QString heading = content.path("bank.yaml") + " (exam 1): 6 questions\n";
    // objectives.yaml has three objectives. net.ports is asked by questions 1, 2 and 5, os.cli by
    // 3, 4 and 6, and net.wifi by none.
    const QString coverage = "  per category: net 3, os 3\n"
                             "  objectives covered: 2 of 3; missing: net.wifi\n"
                             "  questions per objective: fewest 0 (net.wifi), most 3 (net.ports)";
    // Questions 4, 5 and 6 are multiple answer. Choice 1 is correct in questions 2, 3, 4, 5 and 6;
    // choice 2 in 1, 4 and 6; choice 4 only in 5.
    const QString figures = "  multiple answer: 3 of 6 (50.0 %)\n"
                            "  key positions: 1: 5, 2: 3, 3: 0, 4: 1\n";

    // With no edition no limits apply, so the build succeeds and the report has no limit text.
    const BuildResult plain = content.build(bank(questions), {"--objectives", "{dir}/objectives.yaml"});
    QVERIFY2(plain.exitCode == 0, qPrintable(plain.errors));
    QCOMPARE(plain.report, heading + coverage + "\n" + figures
                               + "  longest-pick score: 472.2 of 1000\n"
                                 "  unique-longest keys: 1 of 3 single-answer questions (33.3 %)\n"
                                 "  shortest-pick score: 166.7 of 1000\n"
                                 "  exhibit pictures: 1, widest 40 × 20 (good.png), tallest 40 × 20 (good.png)\n");

    // Refused for the length bias, the bank still reports its figures, with the limits.
    const BuildResult demo = content.build(bank(questions), QStringList{"--objectives", "{dir}/objectives.yaml"} + kDemo);
    // Under the demo edition, 472.2 is above the limit of 300, so the build fails but still prints
    // its report.
    QVERIFY(demo.exitCode != 0);
    QCOMPARE(demo.report, heading + coverage + ", limit 1\n" + figures
                              + "  longest-pick score: 472.2 of 1000, limit 300\n"
                                "  unique-longest keys: 1 of 3 single-answer questions (33.3 %), limit 30.0 %\n"
                                "  shortest-pick score: 166.7 of 1000\n"
                                "  exhibit pictures: 1, widest 40 × 20 (good.png), tallest 40 × 20 (good.png); "
                                "box 545 × 401\n");
    // The refusal on standard error names the score that broke the limit.
    QVERIFY2(demo.errors.contains("bank.yaml: always picking the longest option(s) scores 472.2 of 1000"),
             qPrintable(demo.errors));
}

void TestBankBuilder::enforcesEditionRules_data()
{
    QTest::addColumn<QByteArray>("bankText");
    QTest::addColumn<QStringList>("options");
    // The expected message follows a "/" because the builder names the bank by its full path.
    QTest::addColumn<QString>("message");   // after a "/"; empty when the bank is accepted

    const QStringList objectives = {"--objectives", "{dir}/objectives.yaml"};
    // Question 1 also gets a picture exactly the size of the full box, which must pass.
    QTest::newRow("full bank at its limits, exhibit filling the box")
        << spreadBank(fullSpread(), {"exhibit: 729x473.png"}) << kFull << "";
    // net.p 4 instead of 5 leaves 89 questions.
    QTest::newRow("full bank of 89") << spreadBank(fullSpread({{"net.p", 4}})) << kFull
                                     << "bank.yaml: 89 questions; a full bank needs at least 90";
    QTest::newRow("full bank with 7 in a category")
        << spreadBank(fullSpread({{"os.b", 2}, {"net.q", 3}})) << kFull
        << "bank.yaml: category 'os' has 7 questions; a full bank needs at least 8 in each";
    // net.q 1 is below the minimum of 2, and os.a 4 keeps both os at 8 and the total at 90.
    QTest::newRow("objective asked once") << spreadBank(fullSpread({{"net.q", 1}, {"os.a", 4}})) << kFull
                                          << "bank.yaml: objectives with fewer than 2 questions: net.q (1); "
                                             "a full bank asks each objective at least 2 times";
    QTest::newRow("objectives never asked")
        << spreadBank(fullSpread({{"net.q", 0}, {"os.c", 0}, {"os.a", 5}, {"os.b", 5}})) << kFull
        << "bank.yaml: objectives with fewer than 2 questions: net.q (0), os.c (0); "
           "a full bank asks each objective at least 2 times";
    // One more on net.a gives 91, and 6 of 91 is 6.6 %.
    QTest::newRow("objective with 6 of 91 (6.6 %)") << spreadBank(fullSpread({{"net.a", 6}})) << kFull
                                                    << "bank.yaml: objectives with more than 6 % of the 91 questions: "
                                                       "net.a (6); a full bank allows at most 5 on one objective";
    // Ten more questions make 100, where 6 on one objective is exactly 6 %.
    const Spread hundred = fullSpread({{"net.a", 6}, {"net.b", 6}, {"net.c", 6}, {"net.d", 6}, {"net.e", 6},
                                       {"net.f", 6}, {"net.g", 6}, {"net.h", 6}, {"net.i", 6}, {"net.j", 6}});
    QTest::newRow("objectives with 6 of 100 (6 %)") << spreadBank(hundred) << kFull << "";
    Spread seven = hundred;
    // net.j 5 offsets net.a 7, keeping 100 questions.
    seven["net.a"] = 7;
    seven["net.j"] = 5;
    QTest::newRow("objective with 7 of 100") << spreadBank(seven) << kFull
                                             << "bank.yaml: objectives with more than 6 % of the 100 questions: "
                                                "net.a (7); a full bank allows at most 6 on one objective";
    // One pixel wider than the full box.
    QTest::newRow("picture wider than the full box")
        << spreadBank(fullSpread(), {"exhibit: 730x473.png"}) << kFull
        << "bank.yaml: question 1: exhibit '730x473.png' is 730 × 473 pixels, larger than the exhibit box of 729 × 473";

    // Four questions, two per category, with each objective asked once.
    QTest::newRow("demo of 2 in each category, each objective once")
        << spreadBank({{"net.a", 1}, {"net.b", 1}, {"os.a", 1}, {"os.b", 1}}) << kDemoSyllabus << "";
    QTest::newRow("demo with 1 in a category")
        << spreadBank({{"net.a", 1}, {"net.b", 1}, {"os.a", 1}}) << kDemoSyllabus
        << "bank.yaml: category 'os' has only 1; the demo needs at least 2 questions in each";
    QTest::newRow("demo with 1 in a category, read without a syllabus")
        << spreadBank({{"net.a", 1}, {"net.b", 1}, {"os.a", 1}}) << kDemo
        << "bank.yaml: category 'os' has only 1; the demo needs at least 2 questions in each";
    QTest::newRow("demo asking an objective twice")
        << spreadBank({{"net.a", 2}, {"os.a", 1}, {"os.b", 1}}) << kDemoSyllabus
        << "bank.yaml: objectives asked more than once: net.a (2); the demo asks each objective once at most";
    // biasBank(4, 0) keys every question "443", so no length bias triggers, and question 9 adds a
    // picture exactly the demo box.
    QTest::newRow("picture filling the demo box") << biasBank(4, 0, {question(9, {"exhibit: 545x401.png"})}) << kDemo << "";
    QTest::newRow("picture taller than the demo box")
        << biasBank(4, 0, {question(9, {"exhibit: 545x402.png"})}) << kDemo
        << "bank.yaml: question 9: exhibit '545x402.png' is 545 × 402 pixels, larger than the exhibit box of 545 × 401";
    // With no edition, no box limit applies even to a 730-wide picture.
    QTest::newRow("oversized picture without an edition") << biasBank(2, 0, {question(9, {"exhibit: 730x473.png"})})
                                                          << QStringList{} << "";

    const auto withSeven = [](const QStringList &changes) {
        // Question 5 needs an objective too, since every question must have one once an objectives
        // file is given.
        return bank({question(5, {"objective: net.ports"}), question(7, QStringList{"category: os"} + changes)});
    };
    QTest::newRow("unknown objective") << withSeven({"objective: os.registry"}) << objectives
                                       << "bank.yaml: question 7: unknown objective 'os.registry'";
    QTest::newRow("objective of another category")
        << withSeven({"objective: net.ports"}) << objectives
        << "bank.yaml: question 7: objective 'net.ports' belongs to category 'net', not 'os'";
    QTest::newRow("question without objective") << withSeven({}) << objectives
                                                << "bank.yaml: question 7: missing field 'objective'";
    // The objectives file itself is refused, and the message names that file, the objective's
    // position and its line.
    QTest::newRow("objective of an unknown category")
        << withSeven({"objective: os.cli"}) << QStringList{"--objectives", "{dir}/objectives_bad.yaml"}
        << "objectives_bad.yaml: objective 1 (line 2): unknown category 'printers'";

    // Ten single-answer questions whose key is the unique longest in three: 300 and 30 %, both at the limit.
    QTest::newRow("length bias at the limits") << biasBank(10, 3) << kDemo << "";
    // Choices 1 and 2 share the top length and are both keys, so picking the longest earns full
    // credit. With two single-answer questions earning 0, the score is 1000 × (0 + 0 + 1 + 1) / 4
    // = 500.
    const QStringList longestKeys = {"type: multiple_answer", "answers: [aaaa, bbbb, c, d]", "correct: [1, 2]"};
    QTest::newRow("longest-pick score above 300")
        << biasBank(2, 0, {question(9, longestKeys), question(10, QStringList{"category: os"} + longestKeys)})
        << kDemo << "bank.yaml: always picking the longest option(s) scores 500.0 of 1000, more than 300";
    // The only single-answer question has the unique longest key, 1 of 1 (100 %). The three
    // multiple-answer questions don't count toward that share.
    QTest::newRow("unique-longest keys above 30 %")
        << biasBank(1, 1, {question(7, {"category: os", "type: multiple_answer", "correct: [1, 3]"}),
                           question(8, {"category: os", "type: multiple_answer", "correct: [1, 3]"}),
                           question(9, {"type: multiple_answer", "correct: [1, 3]"})})
        << kDemo << "bank.yaml: the key is the unique longest option in 100.0 % of the single-answer questions, "
                    "more than 30.0 %";
}

void TestBankBuilder::enforcesEditionRules()
{
    QFETCH(QByteArray, bankText);
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    ContentFixture content;
    const BuildResult result = content.build(bankText, options);
    // An empty message means the bank must be accepted and its database written.
    if (message.isEmpty()) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
        QVERIFY(QFile::exists(content.output()));
    } else {
        QVERIFY2(result.exitCode != 0, "the builder accepted the bank");
        QVERIFY2(result.errors.contains("/" + message), qPrintable(result.errors));
        QVERIFY2(!QFile::exists(content.output()), "a failed build left a database file");
    }
}

QTEST_MAIN(TestBankBuilder)
#include "test_bank_builder.moc"
