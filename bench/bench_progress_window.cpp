// The Progress window over a long history, as the candidate waits on it:
// from the menu entry to the window painted, the memory it holds open and
// gives back when closed, and the CSV export's peak. Run on demand:
//   build/bench/bench_progress_window
#include "history_generator.h"

#include "results/history_recorder.h"
#include "results/progress_export.h"
#include "results/results_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quizdesk;

namespace {

// Resident and peak memory of this process, in MB.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Peak memory counts again from what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// One generated history per size, copied into each fixture's data folder.
QString generated(int attempts)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history-%1.sqlite").arg(attempts));
    if (!QFile::exists(path)) {
        bench::GeneratedHistory made;
        QString error;
        if (!bench::generateHistory(path, attempts, 22, &made, &error))
            qFatal("%s", qPrintable(error));
    }
    return path;
}

void BM_ProgressWindowPainted(benchmark::State &state)
{
    const QString source = generated(int(state.range(0)));
    test::FixtureBank fixture;
    QFile::copy(source, history::historyFilePath());
    test::registerWindowsOnce();
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    auto *entry = main->findChild<QAction *>(QStringLiteral("menuFileSubProgress"));
    QApplication::processEvents();
    double open = 0, closed = 0, before = statusMb("VmRSS:");
    for (auto _ : state) {
        entry->trigger();
        ui::FormBase *progress = ui::windows().find(QStringLiteral("frmProgress"));
        benchmark::DoNotOptimize(progress->grab()); // every part painted
        state.PauseTiming();
        open = statusMb("VmRSS:");
        QTest::keyClick(progress, Qt::Key_Escape);
        test::settle();
        QApplication::processEvents();
        closed = statusMb("VmRSS:");
        state.ResumeTiming();
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_open_MB"] = open;
    state.counters["rss_closed_MB"] = closed;
    test::resetProgram();
}
BENCHMARK(BM_ProgressWindowPainted)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExportCsv(benchmark::State &state)
{
    const QString source = generated(int(state.range(0)));
    QTemporaryDir out;
    history::HistoryStore store(source);
    QString error;
    store.open(&error);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const double start = statusMb("VmHWM:");
        state.ResumeTiming();
        if (!history::exportHistory(store, QStringLiteral("full"), out.filePath(QStringLiteral("progress.csv")), &error))
            state.SkipWithError(qPrintable(error));
        peak = std::max(peak, statusMb("VmHWM:") - start);
    }
    state.counters["peak_rise_MB"] = peak;
}
BENCHMARK(BM_ExportCsv)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
