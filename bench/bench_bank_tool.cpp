// Benchmarks of the bank tool on large banks, run as a user runs it (one
// process per command), with the peak memory of that process:
//   build/bench/bench_bank_tool
// Each size is generated once: "short" questions of about 160 bytes of GIFT,
// "long" ones of about 550 (the shipped banks' questions are of that kind).
// Goals for 100,000 questions on a two-core machine: import of GIFT within
// 2 s; check and each export within 3 s and 300 MB; every export reads back.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the tool with `args`; returns the wall time in seconds and sets the peak resident size in MB.
double runTool(const QStringList &args, double *peakMb, bool *ok)
{
    std::vector<QByteArray> bytes{QByteArray(QUIZDESK_BANK_TOOL)};
    for (const QString &arg : args)
        bytes.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *peakMb = double(usage.ru_maxrss) / 1024.0;
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return seconds;
}

const char *const kWords[] = {"the", "a", "which", "port", "network", "printer", "driver", "memory", "cable", "router",
                              "switch", "disk", "file", "user", "system", "update", "install", "configure", "secure"};

QString words(QRandomGenerator &random, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QLatin1String(kWords[random.bounded(int(std::size(kWords)))]);
    return out.join(QLatin1Char(' '));
}

// A folder with categories.yaml and exam1.yaml of `questions` questions, and its exports.
struct Corpus {
    QTemporaryDir dir;
    QString bank, gift, xml;

    Corpus(int questions, bool longText)
    {
        QRandomGenerator random(7);
        QFile categories(dir.filePath(QStringLiteral("categories.yaml")));
        categories.open(QIODevice::WriteOnly);
        QByteArray text = "categories:\n";
        for (int c = 0; c < 8; ++c)
            text += QStringLiteral("  - key: c%1\n    description: Category %1\n").arg(c).toUtf8();
        categories.write(text);
        categories.close();
        bank = dir.filePath(QStringLiteral("exam1.yaml"));
        QFile out(bank);
        out.open(QIODevice::WriteOnly);
        out.write("exam: 1\nquestions:\n");
        const int q = longText ? 28 : 8, a = longText ? 4 : 1, e = longText ? 30 : 6;
        for (int i = 1; i <= questions; ++i) {
            QString item = QStringLiteral("  - id: %1\n    category: c%2\n    type: %3\n    question: |-\n      %4?\n    answers:\n")
                               .arg(i).arg(i % 8).arg(i % 5 ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer"),
                                                     words(random, q));
            for (int n = 0; n < 4; ++n)
                item += QStringLiteral("      - %1 %2\n").arg(words(random, a)).arg(n);
            item += QStringLiteral("    correct: [%1]\n    explanation: |-\n      %2.\n").arg(i % 5 ? QStringLiteral("%1").arg(i % 4 + 1) : QStringLiteral("1, 3"), words(random, e));
            out.write(item.toUtf8());
        }
        out.close();
        gift = dir.filePath(QStringLiteral("bank.gift"));
        xml = dir.filePath(QStringLiteral("bank.xml"));
        double peak = 0;
        bool ok = false;
        runTool({QStringLiteral("export-gift"), bank, gift}, &peak, &ok);
        runTool({QStringLiteral("export-moodle-xml"), bank, xml}, &peak, &ok);
    }
};

Corpus &corpus(int questions, bool longText)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Corpus>> made;
    auto &c = made[{questions, longText}];
    if (!c)
        c = std::make_unique<Corpus>(questions, longText);
    return *c;
}

enum Command { Check, ExportGift, ExportXml, ImportGift, ImportXml };

void BM_BankTool(benchmark::State &state, Command command)
{
    Corpus &c = corpus(int(state.range(0)), state.range(1) != 0);
    double peak = 0, worstPeak = 0;
    int run = 0;
    for (auto _ : state) {
        const QString out = c.dir.filePath(QStringLiteral("out-%1-%2").arg(int(command)).arg(run++));
        QStringList args;
        switch (command) {
        case Check: args = {QStringLiteral("check"), c.dir.path()}; break;
        case ExportGift: args = {QStringLiteral("export-gift"), c.bank, out}; break;
        case ExportXml: args = {QStringLiteral("export-moodle-xml"), c.bank, out}; break;
        case ImportGift: args = {QStringLiteral("import-gift"), c.gift, out}; break;
        case ImportXml: args = {QStringLiteral("import-moodle-xml"), c.xml, out}; break;
        }
        bool ok = false;
        state.SetIterationTime(runTool(args, &peak, &ok));
        if (!ok)
            state.SkipWithError("the tool refused its input");
        worstPeak = std::max(worstPeak, peak);
        QFileInfo(out).isDir() ? void(QDir(out).removeRecursively()) : void(QFile::remove(out));
    }
    state.counters["peak_MB"] = worstPeak;
    state.counters["input_MB"] = double(QFileInfo(command == ImportGift ? c.gift : command == ImportXml ? c.xml : c.bank).size()) / 1e6;
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"questions", "long"})->Args({100000, 0})->Args({100000, 1});
    b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_BankTool, check, Check)->Apply(sizes);
BENCHMARK_CAPTURE(BM_BankTool, export_gift, ExportGift)->Apply(sizes);
BENCHMARK_CAPTURE(BM_BankTool, export_moodle_xml, ExportXml)->Apply(sizes);
BENCHMARK_CAPTURE(BM_BankTool, import_gift, ImportGift)->Apply(sizes);
BENCHMARK_CAPTURE(BM_BankTool, import_moodle_xml, ImportXml)->Apply(sizes);

} // namespace
