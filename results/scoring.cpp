/*
 * Builds the SQL text that scores an ended exam against its key and turns the resulting counts
 * into scores. Each statement is made from a pair of table names that tablesOf derives from the
 * exam number, a three-way join with tblRandom and one of two WHERE clauses; an exam it refuses
 * yields an empty statement. countRows runs a statement through a RecordView and gives its row
 * count, countCategories calls it twice per category, and storeCategoryScores then writes the rows
 * to cat_scores.
 */
#include "results/scoring.h"

#include "data/database.h"
#include "data/record_view.h"
#include "data/store_failure.h"
#include "exam/exam_state.h"

#include <cmath>

namespace quizdesk::scoring {

namespace {

// The answer sheet that holds the candidate's marks, and the key it is compared with.
struct ExamTables {
    QString sheet;
    QString key;
};

// Exam 1's statements name its tables IIS_Exam1/IIS_Exam11, the others in
// lower case; the database matches names without regard to case.
bool tablesOf(int exam, ExamTables *tables)
{
    if (!isTakenExam(exam))
        return false;
    const QString stem = exam == 1 ? QStringLiteral("IIS_Exam") : QStringLiteral("IIS_exam");
    tables->sheet = stem + QString::number(exam);
    // The key's name repeats the exam number after the sheet's: exam 2 gives IIS_exam2 and
    // IIS_exam22.
    tables->key = tables->sheet + QString::number(exam);
    return true;
}

// The sheet joined with its key, kept to the questions drawn into tblRandom.
QString drawnJoin(const ExamTables &t)
{
    // Inner joins keep only IDs present in the sheet, the key and tblRandom at once, so an undrawn
    // question never reaches any count.
    return QStringLiteral(" FROM (%1 INNER JOIN %2  ON %1.ID = %2.ID) INNER JOIN tblRandom ON %1.ID = tblRandom.ID ")
        .arg(t.sheet, t.key);
}

// All four marks equal to the key.
QString allMarksAgree(const ExamTables &t)
{
    return QStringLiteral(" WHERE (([%1].[id]=[%2].[id]) AND  ([%1].[correctanswer1]=[%2].[correctanswer1])  "
                          "and ([%1].[correctanswer2]=[%2].[correctanswer2])  "
                          "and ([%1].[correctanswer3]=[%2].[correctanswer3])  "
                          "and ([%1].[correctanswer4]=[%2].[correctanswer4]))")
        .arg(t.sheet, t.key);
}

// At least one mark differs from the key; AND binds before OR, and the ID
// test always holds within the join, so this keeps every differing row.
QString someMarkDiffers(const ExamTables &t)
{
    return QStringLiteral(" WHERE (([%1].[id]=[%2].[id]) AND  ([%1].[correctanswer1]<>[%2].[correctanswer1])  "
                          "OR ([%1].[correctanswer2]<>[%2].[correctanswer2])  "
                          "OR ([%1].[correctanswer3]<>[%2].[correctanswer3])  "
                          "OR ([%1].[correctanswer4]<>[%2].[correctanswer4]))")
        .arg(t.sheet, t.key);
}

// Exam 1 counts the questions answered rightly, exams 2 and 3 those
// answered wrongly; a practice session counts as exam 1 does.
bool countsRightAnswers(int exam) { return exam == 1 || exam == kPracticeExam; }

} // namespace

QString countStatement(int exam)
{
    ExamTables t;
    if (!tablesOf(exam, &t))
        return {};
    const QString columns = QStringLiteral("SELECT %1.ID, %1.correctanswer1,  %1.correctanswer2, %1.correctanswer3,  "
                                           "%1.correctanswer4, %1.question,  %1.answer1, %1.answer2, %1.answer3,  "
                                           "%1.answer4, %1.explanation ")
                                .arg(t.sheet);
    // Exam 1 selects rows that fully agree and exams 2 and 3 rows with any differing mark;
    // examScore uses the same split to turn the count into right answers.
    return columns + drawnJoin(t) + (countsRightAnswers(exam) ? allMarksAgree(t) : someMarkDiffers(t)) + QStringLiteral(";");
}

QString totalsStatement(int exam)
{
    ExamTables t;
    if (!tablesOf(exam, &t))
        return {};
    // The statement ends in catid= and can only run once a category number is appended.
    const QString sheet = t.sheet.toLower();
    return QStringLiteral("Select catid From %1 INNER JOIN tblRandom ON %1.ID = tblRandom.ID WHERE catid=").arg(sheet);
}

QString perCategoryStatement(int exam)
{
    ExamTables t;
    if (!tablesOf(exam, &t))
        return {};
    // Always the agreeing rows, whatever the exam, so this counts right answers even for exams 2
    // and 3, whose main count is of wrong ones.
    return QStringLiteral("SELECT %1.catID ").arg(t.sheet) + drawnJoin(t) + allMarksAgree(t)
        + QStringLiteral(" and  [%1].[catid]=").arg(t.sheet);
}

QString wrongAnswerStatement(int exam)
{
    ExamTables t;
    if (!tablesOf(exam, &t))
        return {};
    // Column positions: 0 the ID, 1-4 the key's marks, 5-11 question, answers, explanation and
    // diagram1 from the key, 12-15 the sheet's marks, 16 cat_desc from the sheet.
    const QString columns =
        QStringLiteral("SELECT %1.ID, %2.correctanswer1,  %2.correctanswer2, %2.correctanswer3,  %2.correctanswer4, "
                       "%2.question,  %2.answer1, %2.answer2, %2.answer3,  %2.answer4, %2.explanation, %2.diagram1,  "
                       "%1.correctanswer1, %1.correctanswer2,  %1.correctanswer3, %1.correctanswer4, %1.cat_desc ")
            .arg(t.sheet, t.key);
    return columns + drawnJoin(t) + someMarkDiffers(t) + QStringLiteral(";");
}

QString resetStatement(int exam)
{
    // Names the table straight from the number, without tablesOf, and sets every row of the sheet,
    // drawn or not.
    if (!isTakenExam(exam))
        return {};
    return QStringLiteral("UPDATE IIS_Exam%1 SET IIS_Exam%1.correctanswer1 = No,  IIS_Exam%1.correctanswer2 = No,  "
                          "IIS_Exam%1.correctanswer3 = No,  IIS_Exam%1.correctanswer4 = No;")
        .arg(exam);
}

QString drawnStatement(int exam)
{
    ExamTables t;
    if (!tablesOf(exam, &t))
        return {};
    // Joins only with the sheet, not the key, so a drawn ID missing from the key still counts
    // here.
    return QStringLiteral("SELECT tblRandom.ID FROM tblRandom INNER JOIN %1 ON %1.ID = tblRandom.ID;").arg(t.sheet);
}

int examScore(int exam, int count, int questionCount, int drawn)
{
    if (drawn <= 0 || questionCount <= 0 || !isTakenExam(exam))
        return 0;
    const double c = count;
    const double n = questionCount;
    // Exam 2 with 60 questions and 7 wrong: right is 53, 53/60 is 0.8833, scaled to 883.33 and
    // floored to 883.
    const double right = countsRightAnswers(exam) ? c : n - c;
    return int(std::floor((right / n) * 1000.0));
}

bool passes(int score, int passScore) { return score >= passScore; }

int categoryPercent(int correct, int total)
{
    if (total <= 0)
        return 0;
    return int(std::floor((double(correct) / double(total)) * 100.0));
}

int countRows(data::RecordView &view, const QString &statement, QString *error)
{
    // Replaces whatever source the view had; the view keeps this statement and its rows after the
    // call.
    view.setRecordSource(statement);
    if (!view.refresh()) {
        *error = view.errorString();
        return -1;
    }
    return view.recordCount();
}

bool clearCategoryScores(const QString &databaseFile, QString *error)
{
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return false;
    }
    // A failure to open is reported with the raw error text, a failed delete through
    // failureReason.
    if (!db.execute(QStringLiteral("delete * from cat_scores;"))) {
        *error = data::failureReason(db.lastFailure(), db.errorString());
        return false;
    }
    return true;
}

namespace {

bool countPerCategory(data::RecordView &counter, const QString &stem, QList<int> *counts, int categories, QString *error)
{
    // Category numbers are the indices 0 to categories-1 appended to the stem; only the count of
    // cat rows is used, never their contents.
    for (int i = 0; i < categories; ++i) {
        const int n = countRows(counter, stem + QString::number(i), error);
        if (n < 0)
            return false;
        counts->append(n);
    }
    return true;
}

bool appendScoreRow(data::RecordView &scores, const CategoryScore &score, QString *error)
{
    // Positions 0 and 1 are not set here. The && chain stops at the first step that fails, so
    // update is not reached after a failed set.
    const bool ok = scores.addNew() && scores.setFieldText(2, QString::number(score.total))
        && scores.setFieldText(3, QString::number(score.correct)) && scores.setFieldText(4, QString::number(score.percent))
        && scores.update();
    if (!ok)
        *error = data::failureReason(scores.lastStoreFailure(), scores.errorString());
    return ok;
}

} // namespace

bool countCategories(int exam, data::RecordView &categories, data::RecordView &counter, QList<CategoryScore> *result,
                     QString *error)
{
    // Cleared first and filled only after both passes succeed, so on failure `result` is left
    // empty.
    result->clear();
    const int n = categories.recordCount();
    QList<int> totals, correct;
    // Totals are counted for every category before any correct count, and each call replaces the
    // source of `counter`.
    if (!countPerCategory(counter, totalsStatement(exam), &totals, n, error)
        || !countPerCategory(counter, perCategoryStatement(exam), &correct, n, error))
        return false;
    for (int i = 0; i < n; ++i)
        result->append({totals[i], correct[i], categoryPercent(correct[i], totals[i])});
    return true;
}

bool storeCategoryScores(data::RecordView &scores, const QList<CategoryScore> &categories, QString *error)
{
    for (const CategoryScore &score : categories)
        if (!appendScoreRow(scores, score, error))
            return false;
    return true;
}

} // namespace quizdesk::scoring
