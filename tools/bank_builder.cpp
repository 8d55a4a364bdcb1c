#include "tools/bank_content.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Turns the YAML question banks into a question database file; the build runs
// it for each edition's file. Prints each bank's figures; exits non-zero with
// the reason on any content error.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a question database file from YAML question banks."));
    parser.addHelpOption();
    const QCommandLineOption categories(QStringLiteral("categories"), QStringLiteral("Category list."),
                                        QStringLiteral("file"));
    const QCommandLineOption testInformation(QStringLiteral("test-information"),
                                             QStringLiteral("Test information."), QStringLiteral("file"));
    const QCommandLineOption exhibits(QStringLiteral("exhibits"), QStringLiteral("Folder of exhibit pictures."),
                                      QStringLiteral("dir"));
    const QCommandLineOption objectives(
        QStringLiteral("objectives"),
        QStringLiteral("Syllabus objectives: every question must name one of its category."), QStringLiteral("file"));
    const QCommandLineOption edition(
        QStringLiteral("edition"),
        QStringLiteral("Apply the edition's rules: exhibit box, answer-length limits, and for full the size "
                       "and objective coverage of each bank."),
        QStringLiteral("full|demo"));
    parser.addOptions({categories, testInformation, exhibits, objectives, edition});
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("Database file to write."));
    parser.addPositionalArgument(QStringLiteral("banks"), QStringLiteral("Bank files, one per exam."),
                                 QStringLiteral("<bank.yaml>..."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2 || !parser.isSet(categories) || !parser.isSet(testInformation) || !parser.isSet(exhibits)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    using quizdesk::bank::Edition;
    const QString editionName = parser.value(edition);
    if (parser.isSet(edition) && editionName != QLatin1String("full") && editionName != QLatin1String("demo")) {
        std::fprintf(stderr, "--edition must be full or demo, not '%s'\n", qPrintable(editionName));
        return 2;
    }

    quizdesk::bank::BuildRequest request;
    request.output = positional.first();
    request.banks = positional.mid(1);
    request.categories = parser.value(categories);
    request.testInformation = parser.value(testInformation);
    request.exhibitDir = parser.value(exhibits);
    request.objectives = parser.value(objectives);
    request.edition = !parser.isSet(edition) ? Edition::Unchecked
                      : editionName == QLatin1String("full") ? Edition::Full : Edition::Demo;

    // The figures go out on every build, also when a bank is refused.
    QString report;
    QString error;
    const bool built = quizdesk::bank::buildDatabase(request, &report, &error);
    std::fputs(qPrintable(report), stdout);
    std::fflush(stdout);
    if (!built) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
