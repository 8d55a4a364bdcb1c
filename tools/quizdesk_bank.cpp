#include "tools/bank_content.h"
#include "tools/bank_yaml.h"
#include "tools/aiken_format.h"
#include "tools/database_banks.h"
#include "tools/gift_format.h"
#include "tools/jet_copy.h"
#include "tools/moodle_xml_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

// quizdesk-bank: brings question banks in from Access files and quiz formats,
// takes them out again, and checks a folder of banks as the build does.
namespace {

using namespace quizdesk::bank;

const char kUsage[] = R"(Usage: quizdesk-bank COMMAND ARGUMENTS

Commands:
  import-mdb FILE.mdb OUT_DIR [--categories FILE]
      Reads an Access (Jet 3 or Jet 4) question database, or a question database
      the build made, and writes the banks (exam1.yaml ...), categories.yaml and
      test_information.yaml into the new folder OUT_DIR. With --categories,
      categories whose description matches keep that file's keys.
  import-gift FILE.gift OUT_DIR [--exam N] [--categories FILE] [--edition full|demo]
  import-aiken FILE.txt OUT_DIR [--exam N] [--categories FILE] [--edition full|demo]
  import-moodle-xml FILE.xml OUT_DIR [--exam N] [--categories FILE] [--edition full|demo]
      Read the multiple-choice questions with four answers of a GIFT, Aiken or
      Moodle XML file (a file, a pipe or /dev/stdin) and write examN.yaml
      (N = 1 unless given), categories.yaml and, for pictures a Moodle XML
      file embeds, exhibits/ into the new folder OUT_DIR. Questions of other
      kinds or with other answer counts are listed as skipped with their line;
      what a kept question lost (partial credit, a picture, a renumbered ID)
      is listed as a note. With --categories, categories whose description
      matches keep that file's keys and order. Pictures are checked against
      the edition's exhibit box (full unless given).
  export-gift BANK.yaml OUT.gift
  export-moodle-xml BANK.yaml OUT.xml
      Write a bank as GIFT or Moodle XML. categories.yaml and exhibits/ are
      looked for beside the bank, then in its parent folder. Questions without
      an explanation are written without one, with a warning.
  check DIR [--edition full|demo]
      Reads DIR as the build reads content/: categories.yaml and objectives.yaml
      (in DIR or its parent), test_information.yaml, every exam*.yaml and the
      pictures in exhibits/ (in DIR or its parent). Prints each bank's figures
      and every refusal of the bank builder.

Every output is written under a temporary name and appears only when complete.
Exit status: 0 done, 1 the input was refused (the message names the file and
line), 2 wrong arguments.
)";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

void say(const QString &text) { std::fprintf(stdout, "%s\n", qPrintable(text)); }
int refuse(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

// Positional arguments and --name value options of one command.
struct Arguments {
    QStringList positional;
    QMap<QString, QString> options;

    static bool parse(const QStringList &args, const QStringList &known, Arguments *out)
    {
        for (int i = 0; i < args.size(); ++i) {
            if (!args[i].startsWith(QLatin1String("--"))) {
                out->positional << args[i];
                continue;
            }
            const QString name = args[i].mid(2);
            if (!known.contains(name) || i + 1 >= args.size())
                return false;
            out->options.insert(name, args[++i]);
        }
        return true;
    }
};

// A file of DIR, or else of its parent (content/demo shares content/categories.yaml).
QString besideOrAbove(const QString &dir, const QString &name)
{
    const QString here = QDir(dir).filePath(name);
    const QString above = QDir(dir).filePath(QStringLiteral("../") + name);
    return QFileInfo::exists(here) || !QFileInfo::exists(above) ? here : QDir::cleanPath(above);
}

int importMdb(const Arguments &args)
{
    if (args.positional.size() != 2)
        return usage();
    const QString input = args.positional[0];
    const QString outDir = args.positional[1];
    std::vector<Category> known;
    QString error;
    if (args.options.contains(QStringLiteral("categories")) && !readCategories(args.options.value(QStringLiteral("categories")), &known, &error))
        return refuse(error);

    // A Jet file becomes an SQLite question database first; a database the build made is read as it is.
    QTemporaryDir scratch;
    QString database = input;
    if (!isSqliteFile(input)) {
        database = scratch.filePath(QStringLiteral("copy.sqlite"));
        if (!scratch.isValid() || !copyJetToSqlite(input, database, &error))
            return refuse(error);
    }
    DatabaseContent content;
    if (!readDatabaseContent(database, known, &content, &error))
        return refuse(error.replace(database, input));
    for (const QString &line : std::as_const(content.skipped))
        say(QStringLiteral("skipped: ") + line);
    if (content.banks.empty())
        return refuse(QStringLiteral("%1: no exam's question tables (IIS_Exam1 with IIS_Exam11, ...) could be read").arg(input));

    QList<OutputFile> files{{QStringLiteral("categories.yaml"), categoriesYaml(content.categories)}};
    if (content.hasTestInformation)
        files << OutputFile{QStringLiteral("test_information.yaml"), testInformationYaml(content.testInformation)};
    for (const Bank &bank : content.banks) {
        const QString name = QStringLiteral("exam%1.yaml").arg(bank.exam);
        files << OutputFile{name, bankYamlUtf8(bank, content.categories, QStringLiteral("Imported from %1").arg(QFileInfo(input).fileName()))};
        say(QStringLiteral("%1: %2 questions").arg(name).arg(bank.questions.size()));
    }
    return writeFolder(outDir, files, &error) ? 0 : refuse(error);
}

using Parser = bool (*)(ImportSource &, int, ImportedBank *, QString *);
using Writer = bool (*)(QIODevice *, const Bank &, const std::vector<Category> &, const QString &);

// Pictures an import brought: each must fit the edition's exhibit box, or `check` refuses it.
void notePictureSizes(const ImportedBank &imported, Edition edition, QStringList *notes)
{
    const QSize box = exhibitBox(edition);
    for (const ImportedPicture &picture : imported.pictures) {
        const QSize size = QImage::fromData(picture.bytes).size();
        if (size.width() > box.width() || size.height() > box.height())
            *notes << QStringLiteral("exhibits/%1 is %2 × %3 pixels, larger than the exhibit box of %4 × %5; make it smaller before the build takes the bank")
                          .arg(picture.name).arg(size.width()).arg(size.height()).arg(box.width()).arg(box.height());
    }
}

int importQuizFormat(const Arguments &args, Parser parse)
{
    if (args.positional.size() != 2)
        return usage();
    const QString input = args.positional[0];
    const QString outDir = args.positional[1];
    bool numeric = true;
    const int exam = args.options.value(QStringLiteral("exam"), QStringLiteral("1")).toInt(&numeric);
    if (!numeric || exam < 1 || exam > 3)
        return usage();
    const QString edition = args.options.value(QStringLiteral("edition"), QStringLiteral("full"));
    if (edition != QLatin1String("full") && edition != QLatin1String("demo"))
        return usage();
    QString error;
    std::vector<Category> known;
    if (args.options.contains(QStringLiteral("categories")) && !readCategories(args.options.value(QStringLiteral("categories")), &known, &error))
        return refuse(error);
    // Refused before the input is read, so nothing is told of an import that cannot be written.
    if (!folderMayBeWritten(outDir, &error))
        return refuse(error);

    ImportSource source(input);
    ImportedBank imported;
    if (!source.open(&error) || !parse(source, exam, &imported, &error))
        return refuse(error);
    if (!known.empty())
        arrangeCategories(&imported, known);
    for (const QString &line : std::as_const(imported.skipped))
        say(QStringLiteral("skipped: ") + line);
    QStringList notes = imported.notes;
    notePictureSizes(imported, edition == QLatin1String("demo") ? Edition::Demo : Edition::Full, &notes);
    for (const QString &line : std::as_const(notes))
        say(QStringLiteral("note: ") + line);
    if (imported.bank.questions.empty())
        return refuse(QStringLiteral("%1: no multiple-choice question with four answers").arg(input));

    const QString name = QStringLiteral("exam%1.yaml").arg(exam);
    QList<OutputFile> files{
        {QStringLiteral("categories.yaml"), categoriesYaml(imported.categories)},
        {name, bankYamlUtf8(imported.bank, imported.categories, QStringLiteral("Imported from %1").arg(QFileInfo(input).fileName()))}};
    for (const ImportedPicture &picture : imported.pictures)
        files << OutputFile{QStringLiteral("exhibits/") + picture.name, picture.bytes};
    if (!writeFolder(outDir, files, &error))
        return refuse(error);
    const auto without = std::count_if(imported.bank.questions.begin(), imported.bank.questions.end(),
                                       [](const Question &q) { return q.explanation.isEmpty(); });
    if (without > 0)
        say(QStringLiteral("%1 questions have no explanation; write one before the build takes the bank").arg(without));
    say(QStringLiteral("%1: %2 questions").arg(name).arg(imported.bank.questions.size()));
    if (!imported.pictures.empty())
        say(QStringLiteral("exhibits/: %1 pictures").arg(imported.pictures.size()));
    return 0;
}

// True when `a` and `b` are one file (through links too); false when either does not exist.
bool sameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

int exportQuizFormat(const Arguments &args, Writer write)
{
    if (args.positional.size() != 2)
        return usage();
    const QString file = args.positional[0];
    const QString output = args.positional[1];
    const QString dir = QFileInfo(file).absolutePath();
    const QString categoriesFile = besideOrAbove(dir, QStringLiteral("categories.yaml"));
    if (sameFile(output, file) || sameFile(output, categoriesFile))
        return refuse(QStringLiteral("%1: is an input of this export; name another file").arg(output));
    if (QFileInfo(output).isDir())
        return refuse(QStringLiteral("%1: is a folder; name the file to write").arg(output));
    std::vector<Category> categories;
    Bank bank;
    QString error;
    BankRules rules;
    rules.explanationMayBeEmpty = true;
    rules.exhibitTextMayBeMissing = true;
    if (!readCategories(categoriesFile, &categories, &error)
        || !readBank(file, categories, rules, besideOrAbove(dir, QStringLiteral("exhibits")), &bank, &error))
        return refuse(error);
    if (qsizetype(bank.questions.size()) > kMaxImportQuestions)
        return refuse(QStringLiteral("%1: %2 questions, more than the %3 an import takes; split the bank")
                          .arg(file).arg(bank.questions.size()).arg(kMaxImportQuestions));
    const auto without = std::count_if(bank.questions.begin(), bank.questions.end(),
                                       [](const Question &q) { return q.explanation.isEmpty(); });
    if (without > 0)
        say(QStringLiteral("warning: %1 questions have no explanation; they are written without one").arg(without));
    const QString comment = QStringLiteral("Exported from %1 by quizdesk-bank").arg(QFileInfo(file).fileName());
    // What the tool writes, it reads back: an export above the import limit is not written.
    bool tooLarge = false;
    if (!writeFileWith(output, [&](QIODevice *out) {
            const bool written = write(out, bank, categories, comment);
            tooLarge = written && out->pos() > kMaxImportBytes;
            return written && !tooLarge;
        }, &error))
        return refuse(tooLarge ? QStringLiteral("%1: would be larger than the %2 bytes an import reads; split the bank")
                                     .arg(output).arg(kMaxImportBytes)
                               : error);
    say(QStringLiteral("%1: %2 questions").arg(output).arg(bank.questions.size()));
    return 0;
}

int check(const Arguments &args)
{
    if (args.positional.size() != 1)
        return usage();
    const QString dir = args.positional[0];
    BuildRequest request;
    request.categories = besideOrAbove(dir, QStringLiteral("categories.yaml"));
    const QString info = QDir(dir).filePath(QStringLiteral("test_information.yaml"));
    request.testInformation = QFileInfo::exists(info) ? info : QString();
    const QString objectives = besideOrAbove(dir, QStringLiteral("objectives.yaml"));
    request.objectives = QFileInfo::exists(objectives) ? objectives : QString();
    request.exhibitDir = besideOrAbove(dir, QStringLiteral("exhibits"));
    for (const QString &bank : QDir(dir).entryList({QStringLiteral("exam*.yaml")}, QDir::Files, QDir::Name))
        request.banks << QDir(dir).filePath(bank);
    const QString edition = args.options.value(QStringLiteral("edition"));
    if (!edition.isEmpty() && edition != QLatin1String("full") && edition != QLatin1String("demo"))
        return usage();
    request.edition = edition.isEmpty() ? Edition::Unchecked : edition == QLatin1String("full") ? Edition::Full : Edition::Demo;
    if (!QFileInfo(dir).isDir())
        return refuse(QStringLiteral("%1: no such folder").arg(dir));
    if (request.banks.isEmpty())
        return refuse(QStringLiteral("%1: no bank (exam*.yaml) in this folder").arg(dir));

    QString report;
    QString error;
    const bool sound = checkContent(request, &report, &error);
    std::fputs(qPrintable(report), stdout);
    std::fflush(stdout);
    return sound ? 0 : refuse(error);
}

struct Command {
    QStringList options;
    std::function<int(const Arguments &)> run;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList kImportOptions{QStringLiteral("exam"), QStringLiteral("categories"), QStringLiteral("edition")};
    const std::map<QString, Command> commands{
        {QStringLiteral("import-mdb"), {{QStringLiteral("categories")}, importMdb}},
        {QStringLiteral("check"), {{QStringLiteral("edition")}, check}},
        {QStringLiteral("import-gift"), {kImportOptions, [](const Arguments &a) { return importQuizFormat(a, parseGift); }}},
        {QStringLiteral("import-aiken"), {kImportOptions, [](const Arguments &a) { return importQuizFormat(a, parseAiken); }}},
        {QStringLiteral("import-moodle-xml"), {kImportOptions, [](const Arguments &a) { return importQuizFormat(a, parseMoodleXml); }}},
        {QStringLiteral("export-gift"), {{}, [](const Arguments &a) { return exportQuizFormat(a, writeGift); }}},
        {QStringLiteral("export-moodle-xml"), {{}, [](const Arguments &a) { return exportQuizFormat(a, writeMoodleXml); }}},
    };
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const auto command = commands.find(args[0]);
    Arguments parsed;
    if (command == commands.end() || !Arguments::parse(args.mid(1), command->second.options, &parsed))
        return usage();
    return command->second.run(parsed);
}
