// Measures a site's clock ten times for each of a few known offsets and prints, side by side,
// how many requests one measurement sends, how far it lands from the truth and how long it takes.
#include "browser/siteclockmeter.h"
#include "testhttpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
double at(QList<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[qMax<qsizetype>(0, qsizetype(std::ceil(share * double(values.size()))) - 1)];
}

constexpr double requestLimit = 12;
constexpr double errorLimitMs = 20;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestHttpServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the test server\n");
        return 1;
    }
    server.setRoute("/item", QByteArray("<html><body>item</body></html>"));
    SiteClockMeter meter;
    std::printf("%-12s %-22s %-26s %-24s\n", "true offset", "requests: median / most",
                "error: median / worst (ms)", "time: median / worst (ms)");
    bool ok = true;
    double mostRequests = 0, worstError = 0;
    for (const qint64 offset : {qint64(-20430), qint64(3250), qint64(0), qint64(-1400), qint64(3 * 3600 * 1000)}) {
        server.setClockOffset(offset);
        QList<double> errors, times, requests;
        for (int i = 0; i < 10; ++i) {
            QSignalSpy done(&meter, &SiteClockMeter::measured);
            QElapsedTimer took;
            took.start();
            server.clearRequests();
            meter.measure(server.url(QStringLiteral("/item")));
            if (!done.wait(30000)) {
                ok = false;
                continue;
            }
            times.append(double(took.elapsed()));
            requests.append(double(server.requestsFor("/item").size()));
            const auto measured = done.first().first().value<std::optional<ClockOffset>>();
            if (measured)
                errors.append(std::abs(measured->offsetMs - double(offset)));
            else
                ok = false;
        }
        if (errors.isEmpty() || times.isEmpty())
            continue;
        mostRequests = std::max(mostRequests, at(requests, 1.0));
        worstError = std::max(worstError, at(errors, 1.0));
        std::printf("%+11.3f s  %6.0f / %-13.0f %8.1f / %-15.1f %8.0f / %-13.0f\n", offset / 1000.0, at(requests, 0.5),
                    at(requests, 1.0), at(errors, 0.5), at(errors, 1.0), at(times, 0.5), at(times, 1.0));
    }
    std::printf("most requests %.0f (limit %.0f, ratio %.2f), worst error %.1f ms (limit %.0f ms, ratio %.2f)\n",
                mostRequests, requestLimit, mostRequests / requestLimit, worstError, errorLimitMs,
                worstError / errorLimitMs);
    return ok ? 0 : 2;
}
