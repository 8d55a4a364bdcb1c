#include "exam/exam_statements.h"

#include "data/database.h"
#include "exam/exam_state.h"
#include "platform/data_location.h"

namespace quizdesk {

QString examQuestionsStatement(int exam)
{
    if (exam < 1 || exam > 3)
        return {};
    return QStringLiteral("SELECT tblRandom.id, iis_exam%1.* FROM iis_exam%1 INNER JOIN tblRandom ON tblRandom.ID = iis_exam%1.ID ;")
        .arg(exam);
}

bool clearExamMarks(int exam, QString *error)
{
    const QString sheet = answerSheetFor(exam);
    if (sheet.isEmpty()) {
        *error = QStringLiteral("No exam is selected.");
        return false;
    }
    data::Database db;
    if (!db.open(platform::databasePath())) {
        *error = db.errorString();
        return false;
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %1.correctanswer1 = No,  %1.correctanswer2 = No,  "
                                       "%1.correctanswer3 = No,  %1.correctanswer4 = No;")
                            .arg(sheet);
    if (!db.execute(sql)) {
        *error = db.errorString();
        return false;
    }
    return true;
}

} // namespace quizdesk
