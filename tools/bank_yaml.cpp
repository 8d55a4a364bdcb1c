#include "tools/bank_yaml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

namespace quizdesk::bank {

namespace {

// A plain scalar that a YAML 1.1 reader takes for something other than text:
// a boolean (yes, No, on, y), null, a number (0x1F, 0o17, 1_000, 1:30, .inf),
// a date, the merge key "<<" or the value key "=".
bool yaml11WouldMisread(const QString &plain)
{
    // Each of those is short or starts with a digit or a sign; most texts are neither.
    if (plain.size() > 5 && !plain.front().isDigit() && !QStringLiteral("+-.~<=").contains(plain.front()))
        return false;
    static const QRegularExpression special(QStringLiteral(
        "^(?:"
        "y|Y|yes|Yes|YES|n|N|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF"
        "|~|null|Null|NULL|<<|="
        "|[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(?:0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+"
        "|[-+]?(?:[0-9][0-9_]*)?\\.[0-9_]*(?:[eE][-+][0-9]+)?|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\\.[0-9_]*"
        "|[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)"
        "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?:(?:[Tt]|[ \\t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(?:\\.[0-9]*)?(?:[ \\t]*(?:Z|[-+][0-9]{1,2}(?::[0-9]{2})?))?)?"
        ")$"));
    return special.match(plain).hasMatch();
}

// A character that must not stand in a plain scalar: controls, line breaks of
// any kind (YAML 1.1 counts NEL and the Unicode separators), the byte-order mark.
inline bool needsEscape(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F)   // printable ASCII, most of any text
        return false;
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFEFF
           || u == 0xFFFE || u == 0xFFFF;
}

// True when `value` reads back as the same text written plain, in a block
// context, by a YAML 1.1 or 1.2 reader.
bool fitsPlain(const QString &value)
{
    if (value.isEmpty() || value.front().isSpace() || value.back().isSpace())
        return false;
    if (QStringLiteral("-?:,[]{}#&*!|>'\"%@`").contains(value.front()))
        return false;
    if (value.endsWith(QLatin1Char(':')))
        return false;
    // One pass (this runs for every answer of a large bank): no ": " or " #", no tab, nothing to escape.
    QChar before;
    for (const QChar c : value) {
        if (needsEscape(c) || c == QLatin1Char('\t') || (c == QLatin1Char(' ') && before == QLatin1Char(':'))
            || (c == QLatin1Char('#') && before == QLatin1Char(' ')))
            return false;
        before = c;
    }
    static const QRegularExpression yaml12(QStringLiteral("^(?:[-+]?0o[0-7]+|[-+]?\\.[0-9]+(?:[eE][-+]?[0-9]+)?|[-+]?[0-9]+(?:\\.[0-9]*)?(?:[eE][-+]?[0-9]+)?)$"));
    if (yaml11WouldMisread(value))
        return false;
    return !(value.front().isDigit() || QStringLiteral("+-.").contains(value.front())) || !yaml12.match(value).hasMatch();
}

// One scalar: plain when every YAML reader reads that back the same, double-quoted otherwise.
QString scalar(const QString &value)
{
    if (fitsPlain(value))
        return value;
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case 0x85: out += QStringLiteral("\\N"); break;
        case 0x2028: out += QStringLiteral("\\L"); break;
        case 0x2029: out += QStringLiteral("\\P"); break;
        default:
            if (needsEscape(c))
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// A literal block ("|-") keeps a text exactly only when its indentation can be
// found from its first line and no line is blanks alone.
bool fitsLiteralBlock(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    bool blanksOnly = false;   // the line so far is spaces or tabs, and not empty
    QChar before = QLatin1Char('\n');
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            if (blanksOnly)
                return false;
        } else if (needsEscape(c) && c != QLatin1Char('\t')) {
            return false;
        } else if (c.isSpace()) {
            blanksOnly = blanksOnly || before == QLatin1Char('\n');
        } else {
            blanksOnly = false;
        }
        before = c;
    }
    return !blanksOnly;
}

// "name: value" at `indent`, a literal block when `block` and the text allows.
QString field(int indent, const char *name, const QString &value, bool block = false)
{
    const QString pad(indent, QLatin1Char(' '));
    if (block && fitsLiteralBlock(value)) {
        const QString inner(indent + 2, QLatin1Char(' '));
        QString out = pad + QLatin1String(name) + QStringLiteral(": |-\n");
        for (qsizetype start = 0;;) {
            const qsizetype end = value.indexOf(QLatin1Char('\n'), start);
            const QStringView line = QStringView(value).mid(start, (end < 0 ? value.size() : end) - start);
            if (!line.isEmpty()) {
                out += inner;
                out += line;
            }
            out += QLatin1Char('\n');
            if (end < 0)
                return out;
            start = end + 1;
        }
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
    if (!q.exhibit.isEmpty() && !q.exhibitText.isEmpty())
        out += field(4, "exhibit_text", q.exhibitText, true);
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

QByteArray bankYamlUtf8(const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    QString head;
    for (const QString &line : comment.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        head += QStringLiteral("# ") + line + QLatin1Char('\n');
    head += QStringLiteral("exam: %1\nquestions:\n").arg(bank.exam);
    // Question by question into UTF-8, so a large bank's text is never held twice.
    QByteArray out = head.toUtf8();
    for (const Question &q : bank.questions)
        out += questionYaml(q, categories).toUtf8();
    return out;
}

QString bankYaml(const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    return QString::fromUtf8(bankYamlUtf8(bank, categories, comment));
}

namespace {

// Holds back the signals that end a process (Ctrl+C, kill, a closed terminal)
// while an output is half written; they arrive once it is complete or gone.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_before;
};

// Staging folders of `name` left in `parent` by processes that no longer run.
void removeAbandonedStaging(const QString &parent, const QString &name)
{
    const QString prefix = QStringLiteral(".") + name + QStringLiteral(".partial-");
    const QDir dir(parent);
    for (const QString &entry : dir.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&numeric));
        if (numeric && pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH)
            QDir(dir.filePath(entry)).removeRecursively();
    }
}

} // namespace

bool writeFileWith(const QString &file, const std::function<bool(QIODevice *)> &write, QString *error)
{
    const SignalsHeld held;
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && write(&out) && out.commit())
        return true;
    if (error)
        *error = QStringLiteral("%1: cannot be written: %2").arg(file, out.errorString());
    return false;
}

bool writeTextFile(const QString &file, const QString &text, QString *error)
{
    return writeFileWith(file, [&](QIODevice *out) {
        const QByteArray bytes = text.toUtf8();
        return out->write(bytes) == bytes.size();
    }, error);
}

bool folderMayBeWritten(const QString &dir, QString *error)
{
    const QFileInfo target(QDir::cleanPath(dir));
    if (target.exists() && (!target.isDir() || !QDir(target.filePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))) {
        if (error)
            *error = QStringLiteral("%1: exists and is not an empty folder").arg(dir);
        return false;
    }
    return true;
}

bool writeFolder(const QString &dir, const QList<OutputFile> &files, QString *error)
{
    // "out/" names the folder "out".
    const QString path = QDir::cleanPath(dir);
    const QFileInfo target(path);
    if (!folderMayBeWritten(path, error))
        return false;
    if (!QFileInfo(target.absolutePath()).isDir()) {
        if (error)
            *error = QStringLiteral("%1: cannot be created: the folder %2 does not exist").arg(dir, target.absolutePath());
        return false;
    }
    const SignalsHeld held;
    removeAbandonedStaging(target.absolutePath(), target.fileName());
    QTemporaryDir staging(QStringLiteral("%1/.%2.partial-%3-XXXXXX").arg(target.absolutePath(), target.fileName()).arg(getpid()));
    if (!staging.isValid()) {
        if (error)
            *error = QStringLiteral("%1: cannot be created: %2").arg(dir, staging.errorString());
        return false;
    }
    // A temporary folder is private; the result should be as any folder the user makes.
    const auto folderPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                   | QFileDevice::ExeOther;
    QFile::setPermissions(staging.path(), folderPermissions);
    for (const OutputFile &file : files) {
        const QString name = staging.filePath(file.first);
        const QString folder = QFileInfo(name).absolutePath();
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("%1: cannot be created").arg(QDir(dir).filePath(QFileInfo(file.first).path()));
            return false;
        }
        QSaveFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size() || !out.commit()) {
            if (error)
                *error = QStringLiteral("%1: cannot be written: %2").arg(QDir(dir).filePath(file.first), out.errorString());
            return false;
        }
    }
    if (target.exists())
        QDir().rmdir(path);
    if (!QDir().rename(staging.path(), path)) {
        if (error)
            *error = QStringLiteral("%1: cannot be created").arg(dir);
        return false;
    }
    staging.setAutoRemove(false);
    return true;
}

} // namespace quizdesk::bank
