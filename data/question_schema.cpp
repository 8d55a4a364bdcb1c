/*
 * Holds the SQL that defines an empty question database and the functions that create such a file
 * on disk. Each of exams 1 to 3 has an answer sheet table with category fields and an index on
 * catid, and an answer key table with the same question fields but no category fields. Fixed
 * tables for random order, shown answers, categories, category scores, test information and
 * exhibit descriptions follow. schemaStatements gathers these in order, and createQuestionDatabase
 * runs them in one transaction on a new file; the syllabus tables are kept apart and are not among
 * them.
 */
#include "data/question_schema.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace quizdesk::schema {

QString answerSheetTable(int exam) { return QStringLiteral("IIS_Exam%1").arg(exam); }
// The exam number is inserted twice, so exam 2 gives IIS_Exam22.
QString answerKeyTable(int exam) { return QStringLiteral("IIS_Exam%1%1").arg(exam); }

namespace {

// Yes/No fields are declared YESNO and hold 1 for Yes and 0 for No.
QString questionTable(const QString &name, bool withCategory)
{
    // The declared types matter beyond storage: readers derive each field's kind from the
    // declaration text, so YESNO marks a Yes/No field.
    QString sql = QStringLiteral(
        "CREATE TABLE %1 ("
        "ID INTEGER PRIMARY KEY NOT NULL, "
        "question TEXT, answer1 TEXT, answer2 TEXT, answer3 TEXT, answer4 TEXT, "
        "correctanswer1 YESNO NOT NULL DEFAULT 0, correctanswer2 YESNO NOT NULL DEFAULT 0, "
        "correctanswer3 YESNO NOT NULL DEFAULT 0, correctanswer4 YESNO NOT NULL DEFAULT 0, "
        "explanation TEXT, question_type TEXT, diagram1 TEXT")
                      .arg(name);
    // Only answer sheets are built with catid and cat_desc; keys are built with false and lack
    // them.
    if (withCategory)
        sql += QStringLiteral(", catid INTEGER, cat_desc TEXT");
    return sql + QLatin1Char(')');
}

} // namespace

QStringList examTableStatements(int exam)
{
    return {questionTable(answerSheetTable(exam), true),
            // The per-category counts filter by catid; counting rows uses this small index too.
            QStringLiteral("CREATE INDEX %1_catid ON %1 (catid)").arg(answerSheetTable(exam)),
            questionTable(answerKeyTable(exam), false)};
}

QStringList schemaStatements()
{
    QStringList statements;
    // Three exams of three statements each, then six fixed tables: fifteen statements in all.
    for (int exam = 1; exam <= 3; ++exam)
        statements << examTableStatements(exam);
    statements << QStringLiteral("CREATE TABLE tblRandom (sl_no INTEGER, ID INTEGER)")
               << QStringLiteral("CREATE TABLE showans (row_no INTEGER PRIMARY KEY, id INTEGER)")
               << QStringLiteral("CREATE TABLE cat (sl_no INTEGER, cat_desc TEXT)")
               << QStringLiteral("CREATE TABLE cat_scores (row_no INTEGER PRIMARY KEY, cat_no INTEGER, "
                                 "cat_total INTEGER, Cat_correct INTEGER, cat_scores INTEGER)")
               << QStringLiteral("CREATE TABLE \"Test Information\" (test_name TEXT, author_name TEXT, "
                                 "copyright_date TEXT, test_description TEXT, test_disclaimer TEXT, "
                                 "number_of_questions TEXT)")
               // What each exhibit picture shows, in words for a listener.
               << QStringLiteral("CREATE TABLE exhibit_text (exhibit TEXT PRIMARY KEY NOT NULL, description TEXT NOT NULL)");
    return statements;
}

QStringList syllabusStatements()
{
    return {QStringLiteral("CREATE TABLE objectives (objective_key TEXT PRIMARY KEY NOT NULL, catid INTEGER NOT NULL, "
                           "title TEXT NOT NULL, sl_no INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE question_objectives (ID INTEGER NOT NULL, exam INTEGER NOT NULL, "
                           "objective_key TEXT NOT NULL, PRIMARY KEY (exam, ID))"),
            QStringLiteral("CREATE INDEX question_objectives_by_objective ON question_objectives (objective_key)")};
}

bool removeLeftoverJournals(const QString &path, QString *error)
{
    // A suffix with no file is skipped; the first file that cannot be removed ends the loop, so
    // any later suffix is left untouched.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        QFile journal(path + QLatin1String(suffix));
        if (journal.exists() && !journal.remove()) {
            if (error)
                *error = QStringLiteral("the old journal %1 cannot be removed: %2").arg(journal.fileName(), journal.errorString());
            return false;
        }
    }
    return true;
}

bool createQuestionDatabase(const QString &path, QString *error)
{
    // Refusing an existing path keeps SQLITE_OPEN_CREATE from opening a file already there and
    // adding tables to it.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 exists already.").arg(path);
        return false;
    }
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    bool ok = true;
    // The file keeps a write-ahead log from the start; the tables come in one transaction.
    QStringList statements = schemaStatements();
    statements.prepend(QStringLiteral("BEGIN"));
    // Prepended after BEGIN, so it runs first: the journal mode cannot be switched to WAL inside
    // an open transaction.
    statements.prepend(QStringLiteral("PRAGMA journal_mode=WAL"));
    statements.append(QStringLiteral("COMMIT"));
    for (const QString &statement : std::as_const(statements)) {
        char *message = nullptr;
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(message);
            sqlite3_free(message);
            ok = false;
            // Stopping at the first failure leaves the transaction open; closing the handle then
            // rolls it back, so none of the tables are kept.
            break;
        }
    }
    sqlite3_close(db);
    return ok;
}

} // namespace quizdesk::schema
