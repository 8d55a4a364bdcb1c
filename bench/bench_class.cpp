// A simulated class on one PostgreSQL server over loopback: 200 candidates,
// 50 attempts each (65 answers in 8 categories), sent by 20 concurrent
// senders, each attempt as the seats send it (one statement, TLS, the
// candidate's own login under row-level security); then the instructor's
// report over the 10,000 attempts. Prints the per-attempt send time (median,
// p95) and the report's time. Run on demand: build/bench/bench_class
// (a server of its own in a temporary folder, fsync on).

#include "pg_server.h"

#include "classroom/class_report.h"
#include "classroom/class_schema.h"
#include "classroom/class_sync.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace quizdesk;
using namespace quizdesk::classroom;

namespace {

constexpr int kCandidates = 200, kAttempts = 50, kSenders = 20, kAnswers = 65, kCategories = 8;

history::AttemptRecord makeAttempt(int candidate, int n)
{
    history::AttemptRecord a;
    a.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    a.edition = QStringLiteral("full");
    a.exam = 1 + n % 3;
    a.candidate = QStringLiteral("Candidate %1").arg(candidate);
    a.ended = QDateTime::currentDateTimeUtc().addSecs(-3600LL * (kAttempts - n) - candidate);
    a.started = a.ended.addSecs(-5400);
    a.secondsUsed = 5000;
    a.questionCount = kAnswers;
    int right = 0;
    for (int q = 0; q < kAnswers; ++q) {
        const bool ok = (q * 7 + n * 3 + candidate) % 10 < 7;
        right += ok;
        a.answers.append({q + 1, 1000 + (q * 31 + n) % 900, q % kCategories, {1 + q % 4}, ok, q % 29 == 0, q % 17 == 0});
    }
    a.score = right * 1000 / kAnswers;
    a.passed = a.score >= 760;
    for (int c = 0; c < kCategories; ++c)
        a.categories.append({c, QStringLiteral("Category %1").arg(c + 1), 5, 8});
    return a;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qputenv("QUIZDESK_PG_FSYNC", "1");
    PgServer server;
    QString error;
    if (!server.start(&error) || !server.createDatabase(QStringLiteral("class"), &error)) {
        std::fprintf(stderr, "bench_class: %s\n", qPrintable(error));
        return 1;
    }
    PgConnection admin;
    int version = 0;
    if (!server.admin(admin, &error) || initSchema(admin, &version, &error) == InitOutcome::Failed) {
        std::fprintf(stderr, "bench_class: %s\n", qPrintable(error));
        return 1;
    }
    for (int c = 0; c < kCandidates; ++c)
        admin.run(QStringLiteral("CREATE ROLE c%1 LOGIN PASSWORD 'pw%1' IN ROLE quillmark_candidate").arg(c), {}, &error);
    admin.run(QStringLiteral("CREATE ROLE teacher LOGIN PASSWORD 'teacher-pw' IN ROLE quillmark_instructor"), {}, &error);

    std::vector<double> times;
    std::mutex lock;
    int failures = 0;
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            std::vector<double> mine;
            int failed = 0;
            // Each sender is the seat of kCandidates / kSenders candidates in turn.
            for (int c = s; c < kCandidates; c += kSenders) {
                PgConnection db;
                QString why;
                if (!db.open(server.seat(QStringLiteral("c%1").arg(c), QStringLiteral("pw%1").arg(c)), &why)) {
                    failed += kAttempts;
                    continue;
                }
                for (int n = 0; n < kAttempts; ++n) {
                    const history::AttemptRecord a = makeAttempt(c, n);
                    QElapsedTimer t;
                    t.start();
                    if (!sendAttempt(db, a, &why))
                        ++failed;
                    mine.push_back(double(t.nsecsElapsed()) / 1e6);
                }
            }
            std::lock_guard guard(lock);
            times.insert(times.end(), mine.begin(), mine.end());
            failures += failed;
        });
    for (std::thread &t : senders)
        t.join();
    const double sendWall = double(wall.elapsed()) / 1000.0;

    PgConnection teacher;
    if (!teacher.open(server.seat(QStringLiteral("teacher"), QStringLiteral("teacher-pw")), &error)) {
        std::fprintf(stderr, "bench_class: %s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> reportTimes;
    ClassReport report;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        if (!buildReport(teacher, QDateTime::currentDateTimeUtc(), &report, &error)) {
            std::fprintf(stderr, "bench_class: %s\n", qPrintable(error));
            return 1;
        }
        const QString table = reportTable(report);
        reportTimes.push_back(double(t.nsecsElapsed()) / 1e6);
        Q_UNUSED(table);
    }
    const PgResult count = teacher.exec(QStringLiteral("SELECT count(*), (SELECT count(*) FROM quillmark.answers) FROM quillmark.attempts"));
    std::printf("attempts sent: %d (%d failed), on the server: %s attempts, %s answers\n", int(times.size()) - failures,
                failures, qPrintable(count.text(0, 0)), qPrintable(count.text(0, 1)));
    std::printf("send, %d concurrent senders: median %.1f ms, p95 %.1f ms, max %.1f ms; all in %.1f s (%.0f attempts/s)\n",
                kSenders, percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0), sendWall,
                double(times.size()) / sendWall);
    std::printf("report over %d candidates: %.0f ms, %.0f ms, %.0f ms (three runs)\n", int(report.rows.size()),
                reportTimes[0], reportTimes[1], reportTimes[2]);
    return failures == 0 ? 0 : 1;
}
