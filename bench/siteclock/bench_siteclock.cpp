// Measures the clocks of test sites whose clocks run known offsets away and whose answers take
// round trips drawn from 1 to 300 ms, the earlier way (one question at a time) and the current
// way (questions overlapping, a site's last offset remembered) side by side in one run, and
// prints how many requests one measurement sends, how far it lands from the truth and how long
// it takes.
//
//     bench_siteclock [sites per offset] [measurements per site]
#include "browser/siteclockmeter.h"
#include "sequentialclockmeter.h"
#include "testhttpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {
struct Measurement
{
    qint64 offsetMs = 0;
    int tripMs = 0;
    bool first = false;   // the site's first measurement: nothing remembered of it
    double requests = 0;
    double errorMs = 0;
    double tookMs = 0;
};

double at(QList<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[qMax<qsizetype>(0, qsizetype(std::ceil(share * double(values.size()))) - 1)];
}

QList<double> column(const QList<Measurement> &taken, double Measurement::*field)
{
    QList<double> out;
    for (const Measurement &m : taken)
        out.append(m.*field);
    return out;
}

void printRow(const char *label, const QList<Measurement> &taken)
{
    if (taken.isEmpty())
        return;
    const QList<double> requests = column(taken, &Measurement::requests);
    const QList<double> errors = column(taken, &Measurement::errorMs);
    const QList<double> times = column(taken, &Measurement::tookMs);
    std::printf("  %-24s %4lld   %5.0f %5.0f   %6.1f %6.1f   %6.0f %6.0f %6.0f\n", label, qlonglong(taken.size()),
                at(requests, 0.5), at(requests, 1.0), at(errors, 0.5), at(errors, 1.0), at(times, 0.5), at(times, 0.95),
                at(times, 1.0));
}

QList<Measurement> where(const QList<Measurement> &taken, const std::function<bool(const Measurement &)> &keep)
{
    QList<Measurement> out;
    std::copy_if(taken.begin(), taken.end(), std::back_inserter(out), keep);
    return out;
}

void printWay(const char *name, const QList<Measurement> &taken, const QList<qint64> &offsets, bool priors)
{
    std::printf("%s\n", name);
    printRow("all", taken);
    if (priors) {
        printRow("first of a site", where(taken, [](const Measurement &m) { return m.first; }));
        printRow("later, with its offset", where(taken, [](const Measurement &m) { return !m.first; }));
    }
    for (const auto &[low, high] : {std::pair(1, 100), std::pair(101, 200), std::pair(201, 300)}) {
        const QByteArray label = QStringLiteral("trips %1-%2 ms").arg(low).arg(high).toLatin1();
        printRow(label.constData(), where(taken, [low, high](const Measurement &m) { return m.tripMs >= low && m.tripMs <= high; }));
    }
    for (const qint64 offset : offsets) {
        const QByteArray label = QStringLiteral("offset %1 s").arg(offset / 1000.0, 0, 'f', 3).toLatin1();
        printRow(label.constData(), where(taken, [offset](const Measurement &m) { return m.offsetMs == offset; }));
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int sitesPerOffset = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int perSite = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const QList<qint64> offsets{-20430, 3250, 0, -1400, 3 * 3600 * 1000 + 777};
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> trips(1, 300);
    std::uniform_int_distribution<int> pauses(0, 999);

    SequentialClockMeter before;
    SiteClockMeter now;
    QList<Measurement> earlier, current;
    int failed = 0;
    // One measurement; the pause before it puts its start anywhere in the site's second.
    const auto measure = [&](ClockGauge &meter, TestHttpServer &server, Measurement m) {
        QTest::qWait(pauses(random));
        server.clearRequests();
        QSignalSpy done(&meter, &ClockGauge::measured);
        QElapsedTimer took;
        took.start();
        meter.measure(server.url(QStringLiteral("/item")));
        if (!done.wait(30000)) {
            ++failed;
            return std::optional<Measurement>();
        }
        m.tookMs = double(took.elapsed());
        const auto offset = done.first().first().value<std::optional<ClockOffset>>();
        // Questions still out when it ended reach the site within their trip.
        QTest::qWait(m.tripMs);
        m.requests = double(server.requestsFor("/item").size());
        if (!offset) {
            ++failed;
            return std::optional<Measurement>();
        }
        m.errorMs = std::abs(offset->offsetMs - double(m.offsetMs));
        return std::optional(m);
    };

    std::printf("%lld offsets x %d sites x %d measurements each way; round trips drawn from 1 to 300 ms\n",
                qlonglong(offsets.size()), sitesPerOffset, perSite);
    for (const qint64 offset : offsets) {
        for (int site = 0; site < sitesPerOffset; ++site) {
            // A server of its own is a site of its own: the current way knows nothing of it yet.
            TestHttpServer server;
            if (!server.start()) {
                std::fprintf(stderr, "cannot start the test server\n");
                return 1;
            }
            server.setRoute("/item", QByteArray("<html><body>item</body></html>"));
            server.setClockOffset(offset);
            const int trip = trips(random);
            server.setRoundTripMs(trip);
            for (int i = 0; i < perSite; ++i) {
                if (const auto m = measure(before, server, {offset, trip, i == 0}))
                    earlier.append(*m);
                if (const auto m = measure(now, server, {offset, trip, i == 0}))
                    current.append(*m);
            }
            std::fprintf(stderr, ".");
        }
    }
    std::fprintf(stderr, "\n");

    std::printf("\n  %-24s %4s   %-11s   %-13s   %-20s\n", "", "n", "requests", "error (ms)", "time (ms)");
    std::printf("  %-24s %4s   %5s %5s   %6s %6s   %6s %6s %6s\n", "", "", "med", "most", "med", "worst", "med", "p95",
                "worst");
    printWay("one question at a time (before)", earlier, offsets, false);
    printWay("overlapping, offsets remembered (now)", current, offsets, true);

    const auto ratio = [](const QList<Measurement> &a, const QList<Measurement> &b, double Measurement::*field, double share) {
        return a.isEmpty() || b.isEmpty() ? 0.0 : at(column(b, field), share) / at(column(a, field), share);
    };
    std::printf("\nnow / before: time median %.2f, p95 %.2f; requests median %.2f; error median %.2f\n",
                ratio(earlier, current, &Measurement::tookMs, 0.5), ratio(earlier, current, &Measurement::tookMs, 0.95),
                ratio(earlier, current, &Measurement::requests, 0.5), ratio(earlier, current, &Measurement::errorMs, 0.5));
    if (failed > 0)
        std::printf("%d measurements failed\n", failed);
    return failed > 0 ? 2 : 0;
}
