#include "tools/database_banks.h"

#include "data/question_schema.h"

#include <QFile>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace quizdesk::bank {

namespace {

// A read-only connection that runs one query at a time.
class Reader {
public:
    explicit Reader(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }
    ~Reader() { sqlite3_close(m_db); }

    QString error() const { return m_error; }

    // Calls `row` once per result row with its values (NULL as an invalid QVariant).
    // Returns false and keeps SQLite's message (naming a missing table or field) in error().
    bool query(const QString &sql, const std::function<void(const QVariantList &)> &row)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVariantList values;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL: values << QVariant(); break;
                case SQLITE_INTEGER: values << qlonglong(sqlite3_column_int64(stmt, i)); break;
                case SQLITE_FLOAT: values << sqlite3_column_double(stmt, i); break;
                default: values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
                }
            }
            row(values);
        }
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

// Access keeps line breaks as CR LF; the banks use LF.
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

void readCategoryTable(Reader &db, const std::vector<Category> &known, DatabaseContent *content)
{
    QSet<QString> keys;
    const bool found = db.query(QStringLiteral("SELECT cat_desc FROM cat ORDER BY rowid"), [&](const QVariantList &row) {
        Category category{{}, text(row[0]).trimmed()};
        for (const Category &k : known)
            if (k.description == category.description)
                category.key = k.key;
        if (category.key.isEmpty())
            category.key = categoryKeyFor(category.description);
        for (int n = 2; keys.contains(category.key); ++n)
            category.key = categoryKeyFor(category.description) + QString::number(n);
        keys.insert(category.key);
        content->categories.push_back(category);
    });
    if (!found)
        content->skipped << QStringLiteral("categories: %1").arg(db.error());
}

void readTestInformationTable(Reader &db, DatabaseContent *content)
{
    TestInformation &info = content->testInformation;
    const bool found = db.query(QStringLiteral("SELECT test_name, author_name, copyright_date, test_description, "
                                               "test_disclaimer, number_of_questions FROM \"Test Information\" LIMIT 1"),
                                [&](const QVariantList &row) {
                                    info = {text(row[0]), text(row[1]), text(row[2]), text(row[3]), text(row[4]), text(row[5])};
                                    content->hasTestInformation = true;
                                });
    if (!found)
        content->skipped << QStringLiteral("test information: %1").arg(db.error());
    else if (!content->hasTestInformation)
        content->skipped << QStringLiteral("test information: table \"Test Information\" has no row");
}

// Why the bank builder would refuse `q`; empty when it takes it.
QString problemWith(const Question &q, const QVariant &catid, std::size_t categoryCount)
{
    const int marks = int(std::count(q.correct.begin(), q.correct.end(), true));
    if (q.id < 1)
        return QStringLiteral("ID %1 is not a whole number above 0").arg(q.id);
    if (marks == 0)
        return QStringLiteral("the key marks no choice");
    if (q.type != QLatin1String("single_answer") && q.type != QLatin1String("multiple_answer"))
        return QStringLiteral("unknown question_type '%1'").arg(q.type);
    if (q.type == QLatin1String("single_answer") && marks > 1)
        return QStringLiteral("single_answer with %1 correct choices").arg(marks);
    if (q.question.trimmed().isEmpty() || q.explanation.trimmed().isEmpty())
        return QStringLiteral("empty question or explanation");
    for (const QString &answer : q.answers)
        if (answer.trimmed().isEmpty())
            return QStringLiteral("an empty answer");
    bool numeric = false;
    const int category = catid.toInt(&numeric);
    if (catid.isNull() || !numeric || category < 0 || std::size_t(category) >= categoryCount)
        return QStringLiteral("category %1 is not in table cat").arg(catid.isNull() ? QStringLiteral("NULL") : text(catid));
    return {};
}

Question questionFrom(const QVariantList &row)
{
    Question q;
    q.id = row[0].toInt();
    q.question = text(row[1]).trimmed();
    for (std::size_t i = 0; i < 4; ++i) {
        q.answers[i] = text(row[2 + int(i)]).trimmed();
        q.correct[i] = row[6 + int(i)].toLongLong() != 0;   // non-zero is Yes
    }
    q.explanation = text(row[10]).trimmed();
    q.type = text(row[11]).trimmed();
    q.exhibit = text(row[12]).trimmed();
    q.category = row[13].toInt();
    return q;
}

void readExam(Reader &db, int exam, DatabaseContent *content)
{
    const QString key = schema::answerKeyTable(exam);
    const QString sheet = schema::answerSheetTable(exam);
    const QString sql = QStringLiteral(
        "SELECT k.ID, k.question, k.answer1, k.answer2, k.answer3, k.answer4, k.correctanswer1, k.correctanswer2, "
        "k.correctanswer3, k.correctanswer4, k.explanation, k.question_type, k.diagram1, s.catid "
        "FROM %1 AS k JOIN %2 AS s ON s.ID = k.ID ORDER BY k.ID").arg(key, sheet);
    Bank bank;
    bank.exam = exam;
    const bool found = db.query(sql, [&](const QVariantList &row) {
        const Question q = questionFrom(row);
        const QString problem = problemWith(q, row[13], content->categories.size());
        if (problem.isEmpty())
            bank.questions.push_back(q);
        else
            content->skipped << QStringLiteral("%1: question %2: %3").arg(key, text(row[0]), problem);
    });
    if (!found)
        content->skipped << QStringLiteral("exam %1 (%2, %3): %4").arg(exam).arg(key, sheet, db.error());
    else if (bank.questions.empty())
        content->skipped << QStringLiteral("exam %1: no question to keep").arg(exam);
    else
        content->banks.push_back(std::move(bank));
}

// The descriptions of the exhibit pictures, where the file keeps them (one
// the bank builder wrote); an Access file or an older one has none.
void readExhibitTexts(Reader &db, DatabaseContent *content)
{
    QHash<QString, QString> texts;
    if (!db.query(QStringLiteral("SELECT exhibit, description FROM exhibit_text"),
                  [&](const QVariantList &row) { texts.insert(text(row[0]).trimmed(), text(row[1]).trimmed()); }))
        return;
    for (Bank &bank : content->banks)
        for (Question &q : bank.questions)
            if (!q.exhibit.isEmpty())
                q.exhibitText = texts.value(q.exhibit);
}

} // namespace

QString categoryKeyFor(const QString &description)
{
    QString key;
    for (const QChar c : description.toLower()) {
        if (c.isLetterOrNumber())
            key += c;
        else if (!key.isEmpty() && !key.endsWith(QLatin1Char('_')))
            key += QLatin1Char('_');
    }
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    return key.isEmpty() ? QStringLiteral("category") : key;
}

bool readDatabaseContent(const QString &file, const std::vector<Category> &knownCategories, DatabaseContent *content,
                         QString *error)
{
    *content = {};
    Reader db(file);
    // Reading the schema proves the file is a database at all.
    if (!db.error().isEmpty() || !db.query(QStringLiteral("SELECT count(*) FROM sqlite_master"), [](const QVariantList &) {})) {
        if (error)
            *error = QStringLiteral("%1: not a question database: %2").arg(file, db.error());
        return false;
    }
    readCategoryTable(db, knownCategories, content);
    readTestInformationTable(db, content);
    for (int exam = 1; exam <= 3; ++exam)
        readExam(db, exam, content);
    readExhibitTexts(db, content);
    return true;
}

} // namespace quizdesk::bank
