// Writes a made-up progress history for trying the Progress window on a
// long one:  build/bench/make_history history.sqlite 10000
#include "history_generator.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_history <history.sqlite> [attempts] [seed]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists; give a new file\n", argv[1]);
        return 1;
    }
    const int attempts = argc > 2 ? std::atoi(argv[2]) : 10000;
    const unsigned seed = argc > 3 ? unsigned(std::atoi(argv[3])) : 22u;
    quizdesk::bench::GeneratedHistory made;
    QString error;
    if (!quizdesk::bench::generateHistory(path, attempts, seed, &made, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d attempts, %lld answers, %lld bytes\n", made.attempts, made.answers, QFileInfo(path).size());
    return 0;
}
