#include "tools/bank_content.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Turns the YAML question banks into a question database file; the build runs
// it for each edition's file. Exits non-zero with the reason on any content error.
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
    parser.addOptions({categories, testInformation, exhibits});
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("Database file to write."));
    parser.addPositionalArgument(QStringLiteral("banks"), QStringLiteral("Bank files, one per exam."),
                                 QStringLiteral("<bank.yaml>..."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2 || !parser.isSet(categories) || !parser.isSet(testInformation) || !parser.isSet(exhibits)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    quizdesk::bank::BuildRequest request;
    request.output = positional.first();
    request.banks = positional.mid(1);
    request.categories = parser.value(categories);
    request.testInformation = parser.value(testInformation);
    request.exhibitDir = parser.value(exhibits);

    QString error;
    if (!quizdesk::bank::buildDatabase(request, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
