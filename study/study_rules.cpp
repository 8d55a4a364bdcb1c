#include "study/study_rules.h"

#include "data/database.h"
#include "data/sqlite_connection.h"
#include "exam/exam_state.h"

namespace quizdesk::study {

QString showAnswerStatement(int exam)
{
    if (!isTakenExam(exam))
        return {};
    const QString key = QStringLiteral("iis_exam%1%1").arg(exam);
    return QStringLiteral("SELECT %1.* FROM %1 INNER JOIN showans ON %1.ID = showans.id;").arg(key);
}

QStringList exhibitReturnWindows(int selectedExam, int reviewedExam)
{
    QStringList names;
    for (int n = 1; n <= 3; ++n)
        if (selectedExam == 11 * n)
            names << QStringLiteral("Form1%1").arg(n);
    // Each exam number is asked on its own, so a wrong-answer review wins over
    // the exam window that SelectedExam still names after the exam ended.
    for (int n : {1, 2, 3, kPracticeExam}) {
        if (reviewedExam == n)
            names << QStringLiteral("Form4%1").arg(n);
        else if (selectedExam == n)
            names << QStringLiteral("Form211");
    }
    return names;
}

QString exhibitText(const QString &databaseFile, const QString &name)
{
    if (name.isEmpty())
        return {};
    data::Database db;
    if (!db.open(databaseFile))
        return {};
    data::Statement text(db.connection(), QStringLiteral("SELECT description FROM exhibit_text WHERE exhibit = ?"));
    if (!text.isValid())
        return {};
    text.bind(1, name);
    return text.step() ? text.value(0).toString() : QString();
}

} // namespace quizdesk::study
