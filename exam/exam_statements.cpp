#include "exam/exam_statements.h"

#include "data/database.h"
#include "exam/exam_state.h"
#include "platform/data_location.h"

#include <QFileInfo>

namespace quizdesk {

QString examQuestionsStatement(int exam)
{
    if (!isTakenExam(exam))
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
        const QString remedy = data::failureRemedy(db.lastFailure());
        *error = QStringLiteral("The exam could not be prepared: %1. %2")
                     .arg(data::failureReason(db.lastFailure(), db.errorString()),
                          remedy.isEmpty() ? QStringLiteral("Start the exam again.")
                                           : remedy + QStringLiteral(", then start the exam again."));
        return false;
    }
    return true;
}

QString examStartRefusal()
{
    const QString file = platform::databasePath();
    if (!QFileInfo(file).isFile())
        return {}; // a missing file is told where it is opened
    const QString reason = data::readOnlyReason(file);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("The exam cannot be started: %1, so your answers could not be saved. "
                          "Make the file and its folder writable, then start the exam again.")
        .arg(reason);
}

} // namespace quizdesk
