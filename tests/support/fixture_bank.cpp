/*
 * Builds a throwaway question database in a temporary folder and points the program at it for one
 * test. The constructor redirects the working folder and the data location to the temporary
 * folder, creates the schema, and fills cat and "Test Information"; the destructor puts back the
 * values saved in the initializer list. Every exec and rows call opens its own short-lived
 * connection through Db, so no handle survives between calls. addQuestions writes each question
 * into both an exam's answer-sheet table and its key table. addSyllabus links the questions
 * already present to generated objectives.
 */
#include "support/fixture_bank.h"

#include "data/question_schema.h"
#include "editions/edition.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <sqlite3.h>

namespace quizdesk::test {

namespace {

// A connection that lives for one call. synchronous=OFF skips syncing to disk, since the file is
// thrown away with the test.
struct Db {
    explicit Db(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &handle);
        sqlite3_exec(handle, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
    ~Db() { sqlite3_close(handle); }
    sqlite3 *handle = nullptr;
};

// Integers become qlonglong, floats become double, and NULL becomes an invalid QVariant. Any other
// storage class is read back as UTF-8 text.
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
    }
}

} // namespace

// An empty fileName falls back to the current edition's database file name. The previous working
// folder and data location are captured here, before the body changes them.
FixtureBank::FixtureBank(int categories, const QString &fileName)
    : m_previousDir(QDir::currentPath()),
      m_previousLocation(platform::dataLocation()),
      m_fileName(fileName.isEmpty() ? QString::fromUtf8(currentEdition().databaseFile) : fileName),
      m_categories(categories)
{
    QDir::setCurrent(m_dir.path());
    // The temporary folder serves as both the data folder and the picture folder.
    platform::setDataLocation({m_dir.path(), m_dir.path(), {}});
    QString error;
    // qFatal ends the test run, so a bank without a schema is never used.
    if (!schema::createQuestionDatabase(databasePath(), &error))
        qFatal("fixture bank: %s", qPrintable(error));
    // sl_no is 1-based but the names are 0-based. With categories = 3 the rows are (1, 'Category
    // 0'), (2, 'Category 1') and (3, 'Category 2'), matching the 'Category <catid>' text that
    // addQuestions writes.
    for (int i = 0; i < categories; ++i)
        exec(QStringLiteral("INSERT INTO cat (sl_no, cat_desc) VALUES (%1, 'Category %2')").arg(i + 1).arg(i));
    exec(QStringLiteral("INSERT INTO \"Test Information\" VALUES ('Fixture Exam', 'Fixture Author', '2026', "
                        "'A small bank for tests.', 'No warranty.', '65')"));
}

FixtureBank::~FixtureBank()
{
    // The working folder moves back before the members are destroyed. m_dir is therefore no longer
    // current when QTemporaryDir deletes it.
    QDir::setCurrent(m_previousDir);
    platform::setDataLocation(m_previousLocation);
}

QString FixtureBank::databasePath() const { return m_dir.filePath(m_fileName); }

void FixtureBank::exec(const QString &sql) const
{
    Db db(databasePath());
    char *message = nullptr;
    if (sqlite3_exec(db.handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        // The message is allocated by SQLite, so it is copied before it is freed and before qFatal
        // reports it.
        sqlite3_free(message);
        qFatal("fixture bank: %s in %s", qPrintable(text), qPrintable(sql));
    }
}

QList<QList<QVariant>> FixtureBank::rows(const QString &sql) const
{
    Db db(databasePath());
    sqlite3_stmt *stmt = nullptr;
    QList<QList<QVariant>> result;
    // sqlite3_prepare_v2 compiles only the first statement, so any text after it is ignored.
    if (sqlite3_prepare_v2(db.handle, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("fixture bank: %s in %s", sqlite3_errmsg(db.handle), qPrintable(sql));
    // The loop stops at SQLITE_DONE or at any error, and returns the rows gathered up to that
    // point.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QList<QVariant> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row.append(columnValue(stmt, i));
        result.append(row);
    }
    sqlite3_finalize(stmt);
    return result;
}

QVariant FixtureBank::scalar(const QString &sql) const
{
    const auto result = rows(sql);
    // No rows, or a first row with no columns, gives an invalid QVariant.
    return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

void FixtureBank::addQuestions(int exam, const std::vector<FixtureQuestion> &questions)
{
    // All inserts go into one transaction and one exec call, so either every question is added or
    // qFatal stops the run.
    QString sql = QStringLiteral("BEGIN;");
    for (const FixtureQuestion &q : questions) {
        // Gives 1 when the choice is listed in q.correct, else 0. For correct {2, 4} the key row
        // gets 0, 1, 0, 1.
        auto marked = [&q](int choice) { return std::find(q.correct.begin(), q.correct.end(), choice) != q.correct.end() ? 1 : 0; };
        // For id 7, type single_answer and no diagram, this gives "7, 'Question 7?', 'Answer 7.1',
        // …, 'Explanation 7.', 'single_answer', NULL". A diagram name is wrapped in single quotes.
        const QString common = QStringLiteral("%1, 'Question %1?', 'Answer %1.1', 'Answer %1.2', 'Answer %1.3', 'Answer %1.4', "
                                              "'Explanation %1.', '%2', %3")
                                   .arg(q.id)
                                   .arg(q.type)
                                   .arg(q.diagram.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + q.diagram + QLatin1Char('\''));
        // The sheet table gets the category fields and leaves the correct-answer columns at their
        // defaults.
        sql += QStringLiteral("INSERT INTO IIS_Exam%1 (ID, question, answer1, answer2, answer3, answer4, explanation, "
                              "question_type, diagram1, catid, cat_desc) VALUES (%2, %3, 'Category %3');")
                   .arg(exam)
                   .arg(common)
                   .arg(q.category);
        // The key table's name repeats the exam number: exam 2 writes to IIS_Exam22.
        sql += QStringLiteral("INSERT INTO IIS_Exam%1%1 (ID, question, answer1, answer2, answer3, answer4, explanation, "
                              "question_type, diagram1, correctanswer1, correctanswer2, correctanswer3, correctanswer4) "
                              "VALUES (%2, %3, %4, %5, %6);")
                   .arg(exam)
                   .arg(common)
                   .arg(marked(1))
                   .arg(marked(2))
                   .arg(marked(3))
                   .arg(marked(4));
    }
    exec(sql + QStringLiteral("COMMIT;"));
}

void FixtureBank::addSyllabus(int perCategory) const
{
    QString sql = QStringLiteral("BEGIN;");
    for (const QString &statement : schema::syllabusStatements())
        sql += statement + QLatin1Char(';');
    // position is a 1-based running count across all categories. With 3 categories and perCategory
    // 2, c2.o1 gets 6.
    int position = 0;
    for (int c = 0; c < m_categories; ++c)
        for (int n = 0; n < perCategory; ++n)
            sql += QStringLiteral("INSERT INTO objectives VALUES ('c%1.o%2', %1, 'Objective %2 of category %1', %3);")
                       .arg(c)
                       .arg(n)
                       .arg(++position);
    // Exams 1 to 3 are always linked; an empty sheet table adds nothing. Question ID 7 in catid 1
    // with perCategory 2 gets 'c1.o1'.
    for (int exam = 1; exam <= 3; ++exam)
        sql += QStringLiteral("INSERT INTO question_objectives (ID, exam, objective_key) SELECT ID, %1, "
                              "'c' || catid || '.o' || (ID % %2) FROM IIS_Exam%1;")
                   .arg(exam)
                   .arg(perCategory);
    exec(sql + QStringLiteral("COMMIT;"));
}

void FixtureBank::addSimpleQuestions(int exam, int count, int first)
{
    std::vector<FixtureQuestion> questions;
    for (int id = first; id < first + count; ++id)
        questions.push_back({id, (id - first) % std::max(1, m_categories), QStringLiteral("single_answer"), {id % 4 + 1}, {}});
    addQuestions(exam, questions);
}

void FixtureBank::addPicture(const QString &fileName, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QPainter painter(&image);
    // The file name is drawn in the middle of the picture, so pictures can be told apart when
    // shown.
    painter.drawText(image.rect(), Qt::AlignCenter, fileName);
    painter.end();
    // QImage::save picks the format from the file name's extension.
    image.save(m_dir.filePath(fileName));
}

} // namespace quizdesk::test
