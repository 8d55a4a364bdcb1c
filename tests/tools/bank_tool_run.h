#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built quizdesk-bank tool (QUIZDESK_BANK_TOOL, set by the build)
// as a user would and keeps what it said.
struct Run {
    int exitCode = -1; // -1 when the tool crashed or did not end
    QString out;
    QString err;
};

inline Run runTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(QUIZDESK_BANK_TOOL), args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
