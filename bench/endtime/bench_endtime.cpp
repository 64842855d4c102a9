// Reads the end time out of a 5 MB item page and compares the whole reading with the engine's
// own delivery of the page source, alternately in one run; also the processor time each costs.
// Both with the marker of this build of the site and with a later build's, which is searched
// for only when this build's is not there.
#include "browser/browserpage.h"
#include "browser/tchromium.h"
#include "messageboxanswerer.h"
#include "sitemarkup.h"
#include "sniper/endtime.h"
#include "testhttpserver.h"
#include "mainwindowtest.h"
#include "ui/tmain_form.h"
#include "webtest.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QWebEngineProfile>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Processor time used so far by all threads of this process, user plus system, in milliseconds;
// the difference of two calls is the cost of what ran between them, but work done in other
// processes is not counted.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Sorts a copy and takes the element at size / 2, so for an even count it is the upper of the two
// middle values; with 15 runs it is index 7, the eighth smallest. The list must not be empty.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

QByteArray bigItemPage(const QByteArray &marker)
{
    QByteArray page = "<html><head><title>Předmět</title></head><body>";
    // Spans of the site's other parts, which a later build's marker is told apart from.
    const QByteArray row = "<div class=\"offer\"><span _ngcontent-aukro-app-universal-c210=\"\">Nabídka číslo</span>"
                           "<a href=\"/x\">odkaz</a></div>\n";
    // Rows are appended until the page is at least 5 MiB, so the end-time text comes only after
    // all of them, at the very end of the page.
    while (page.size() < 5 * 1024 * 1024)
        page += row;
    // The marker sits directly before 21:45:30, the time that main checks each reading against.
    page += "<p>Končí " + marker + "21:45:30</span></p></body></html>";
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    webtest::prepareEnvironment();
    localscheme::registerScheme();
    QApplication app(argc, argv);

    TestHttpServer server;
    if (!server.start())
        return 1;
    // Each marker gets one full pass: its page is built, served at /item, loaded once, then
    // measured runs times.
    const QList<std::pair<const char *, QByteArray>> markers{{"marker of this build (c265)", sitemarkup::endTimeMarker},
                                                             {"marker of a later build (c301)", sitemarkup::endTimeMarkerC301}};
    QWebEngineProfile profile;
    TMain_Form form(&profile);
    form.show();
    MessageBoxAnswerer boxes;
    const int runs = 15;
    for (const auto &[label, marker] : markers) {
        const QByteArray page = bigItemPage(marker);
        server.setRoute("/item", page);
        QEventLoop loaded;
        // Waits for the main page's loadFinished; the connection is removed right after, so it
        // quits only this loop.
        const QMetaObject::Connection done =
            QObject::connect(browserOf(&form)->mainPage(), &QWebEnginePage::loadFinished, &loaded, &QEventLoop::quit);
        browserOf(&form)->NavigateTo(server.url(QStringLiteral("/item")).toString());
        loaded.exec();
        QObject::disconnect(done);

        QList<double> readMs, readCpu, sourceMs, sourceCpu, ruleMs;
        const QString source = QString::fromUtf8(page);
        for (int run = 0; run < runs; ++run) {
            // Resetting the picker to 01:00 before each click lets the check below tell a fresh
            // reading of 21:45:30 from the previous run's value.
            control<QDateTimeEdit>(&form, "doKonce_DTP")->setTime(QTime(1, 0));
            QElapsedTimer clock;
            double cpu = cpuMs();
            clock.start();
            // The timing assumes the reading completes inside click(), and the check just after
            // relies on that too.
            control<QPushButton>(&form, "Button4")->click();
            readMs << clock.nsecsElapsed() / 1e6;
            readCpu << cpuMs() - cpu;
            // Any message box that appeared fails the run, even when the time is right.
            if (control<QDateTimeEdit>(&form, "doKonce_DTP")->time() != QTime(21, 45, 30) || !boxes.seen.isEmpty()) {
                std::fprintf(stderr, "the reading failed\n");
                return 1;
            }

            // The source arrives through a callback, so a local event loop runs until the callback
            // stores the size and quits.
            QEventLoop arrived;
            qsizetype size = 0;
            cpu = cpuMs();
            clock.restart();
            browserOf(&form)->RequestSource([&](const QString &delivered) {
                size = delivered.size();
                arrived.quit();
            });
            arrived.exec();
            sourceMs << clock.nsecsElapsed() / 1e6;
            sourceCpu << cpuMs() - cpu;
            if (run == 0)
                std::printf("%s\npage source: %.2f MB (%lld characters)\n", label, size * 2 / 1048576.0, qlonglong(size));

            clock.restart();
            // The rule runs on a string decoded locally from the page bytes, so its time leaves
            // out the engine's delivery.
            if (endTimeOfPage(source, QLocale::c()).agreed() != QTime(21, 45, 30))
                return 1;
            ruleMs << clock.nsecsElapsed() / 1e6;
        }
        std::printf("median of %d                  wall (ms)   CPU of this process (ms)\n", runs);
        std::printf("načíst čas, click to picker  %9.1f   %9.1f\n", median(readMs), median(readCpu));
        std::printf("engine's source delivery     %9.1f   %9.1f\n", median(sourceMs), median(sourceCpu));
        // Each ratio divides two separately taken medians; it is not the median of per-run ratios.
        std::printf("ratio                        %9.3f   %9.3f   (target for wall: under 1.3)\n",
                    median(readMs) / median(sourceMs), median(readCpu) / median(sourceCpu));
        std::printf("the reading rule alone       %9.1f\n\n", median(ruleMs));
    }
    return 0;
}
