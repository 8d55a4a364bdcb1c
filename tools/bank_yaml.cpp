#include "tools/bank_yaml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <yaml-cpp/yaml.h>

namespace quizdesk::bank {

namespace {

// One scalar as yaml-cpp would write it: plain when that reads back the same, quoted otherwise.
QString scalar(const QString &value)
{
    YAML::Emitter out;
    out << value.toStdString();
    return QString::fromStdString(out.c_str());
}

// A literal block ("|-") keeps a text exactly only when its indentation can be
// found from its first line and no line is blanks alone.
bool fitsLiteralBlock(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && line.trimmed().isEmpty())
            return false;
        for (const QChar c : line)
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
                return false;
    }
    return true;
}

// "name: value" at `indent`, a literal block when `block` and the text allows.
QString field(int indent, const char *name, const QString &value, bool block = false)
{
    const QString pad(indent, QLatin1Char(' '));
    if (block && fitsLiteralBlock(value)) {
        const QString inner(indent + 2, QLatin1Char(' '));
        QString lines;
        for (const QString &line : value.split(QLatin1Char('\n')))
            lines += (line.isEmpty() ? QString() : inner + line) + QLatin1Char('\n');
        return pad + QLatin1String(name) + QStringLiteral(": |-\n") + lines;
    }
    return pad + QLatin1String(name) + QStringLiteral(": ") + scalar(value) + QLatin1Char('\n');
}

QString questionYaml(const Question &q, const std::vector<Category> &categories)
{
    QString out = QStringLiteral("  - id: %1\n").arg(q.id);
    out += field(4, "category", categories.at(std::size_t(q.category)).key);
    if (!q.objective.isEmpty())
        out += field(4, "objective", q.objective);
    out += field(4, "type", q.type);
    out += field(4, "question", q.question, true);
    out += QStringLiteral("    answers:\n");
    for (const QString &answer : q.answers)
        out += QStringLiteral("      - ") + scalar(answer) + QLatin1Char('\n');
    QStringList correct;
    for (int i = 0; i < 4; ++i)
        if (q.correct[std::size_t(i)])
            correct << QString::number(i + 1);
    out += QStringLiteral("    correct: [%1]\n").arg(correct.join(QStringLiteral(", ")));
    out += field(4, "explanation", q.explanation, true);
    if (!q.exhibit.isEmpty())
        out += field(4, "exhibit", q.exhibit);
    return out;
}

} // namespace

QString categoriesYaml(const std::vector<Category> &categories)
{
    QString out = QStringLiteral("# Question categories, in the order of the score sheet's category table.\ncategories:\n");
    for (const Category &c : categories)
        out += QStringLiteral("  - key: ") + scalar(c.key) + QStringLiteral("\n    description: ") + scalar(c.description) + QLatin1Char('\n');
    return out;
}

QString testInformationYaml(const TestInformation &info)
{
    return field(0, "test_name", info.testName) + field(0, "author_name", info.authorName)
           + field(0, "copyright_date", info.copyrightDate) + field(0, "test_description", info.testDescription, true)
           + field(0, "test_disclaimer", info.testDisclaimer, true)
           + field(0, "number_of_questions", info.numberOfQuestions);
}

QString bankYaml(const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    QString out;
    for (const QString &line : comment.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out += QStringLiteral("# ") + line + QLatin1Char('\n');
    out += QStringLiteral("exam: %1\nquestions:\n").arg(bank.exam);
    for (const Question &q : bank.questions)
        out += questionYaml(q, categories);
    return out;
}

bool writeTextFile(const QString &file, const QString &text, QString *error)
{
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) >= 0 && out.commit())
        return true;
    if (error)
        *error = QStringLiteral("%1: cannot be written: %2").arg(file, out.errorString());
    return false;
}

bool writeFolder(const QString &dir, const QList<OutputFile> &files, QString *error)
{
    const QFileInfo target(dir);
    if (target.exists() && (!target.isDir() || !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))) {
        if (error)
            *error = QStringLiteral("%1: exists and is not an empty folder").arg(dir);
        return false;
    }
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!staging.isValid()) {
        if (error)
            *error = QStringLiteral("%1: cannot be created: %2").arg(dir, staging.errorString());
        return false;
    }
    // A temporary folder is private; the result should be as any folder the user makes.
    QFile::setPermissions(staging.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const OutputFile &file : files)
        if (!writeTextFile(staging.filePath(file.first), file.second, error))
            return false;
    if (target.exists())
        QDir().rmdir(dir);
    if (!QDir().rename(staging.path(), dir)) {
        if (error)
            *error = QStringLiteral("%1: cannot be created").arg(dir);
        return false;
    }
    staging.setAutoRemove(false);
    return true;
}

} // namespace quizdesk::bank
