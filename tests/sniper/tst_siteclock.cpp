/*
 * Tests the estimate of how far a site's clock runs from the local clock, built from samples that
 * pair a request's local send and receive times with the whole-second Date the site answered. Two
 * helpers simulate sites. samples spaces its requests evenly. measured drives the ClockProbes loop
 * through nextClockProbeMs and clockProbesDone, and feeds answers back as if each trip took rttMs.
 * The slots then check siteClockOffset's result, the plausibility limits, the key under which a
 * site's clock is remembered, the texts shown to the user, and the parsing of HTTP dates.
 */
#include "sniper/siteclock.h"

#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {
// Samples of a site whose clock runs offsetMs ahead, asked every spacingMs with round trips of
// rttMs, the site writing its Date a third of the way through each trip.
QList<ClockSample> samples(double offsetMs, int count, int spacingMs, int rttMs)
{
    QList<ClockSample> out;
    // The start lies 123 ms into a second, so the stamps do not line up with whole seconds.
    const qint64 start = 1'765'000'000'123;   // local clock, ms since the epoch
    for (int i = 0; i < count; ++i) {
        // Each request starts after the previous round trip plus the spacing.
        const qint64 sent = start + qint64(i) * (spacingMs + rttMs);
        const double stamped = double(sent) + rttMs / 3.0 + offsetMs;
        // The Date is floored to a whole second; for the first sample at 3250 ms ahead,
        // 1'765'000'000'123 + 0.67 + 3250 is 1'765'000'003'373.67, which becomes
        // 1'765'000'003'000.
        out.append({sent, sent + rttMs, qint64(std::floor(stamped / 1000)) * 1000});
    }
    return out;
}

// A measurement as the meter runs it, against a site whose clock runs offsetMs ahead and whose
// answers take rttMs, the site taking each question half way; every other answer comes from a
// cache staleMs old.
struct Measured
{
    QList<ClockSample> samples;
    // The number of questions sent, whether answered or still out when the loop ended.
    int asked = 0;
    // The length of the measurement by the simulated clock.
    qint64 tookMs = 0;
};
Measured measured(double offsetMs, int rttMs, std::optional<ClockPrior> prior = {}, qint64 staleMs = 0)
{
    // The first two members start empty, and the remembered prior, if any, goes last.
    ClockProbes probes{{}, {}, prior};
    Measured out;
    const qint64 start = 1'765'000'000'123;
    qint64 now = start;
    // The 20 s cap on simulated time keeps a probe sequence that never finishes from looping
    // forever.
    while (!clockProbesDone(probes) && now - start < 20000) {
        const std::optional<qint64> send = nextClockProbeMs(probes, now);
        QList<qint64> &away = probes.unansweredSentMs;
        const auto first = std::min_element(away.begin(), away.end());
        // A probe is sent if it is due no later than the oldest outstanding answer arrives;
        // otherwise that answer is delivered first, so events happen in time order.
        if (send && (first == away.end() || *send <= *first + rttMs)) {
            // A probe that nextClockProbeMs schedules in the past goes out now, so the clock never
            // runs backwards.
            now = std::max(now, *send);
            away.append(now);
        } else if (first != away.end()) {
            const qint64 sent = *first;
            away.erase(first);
            now = sent + rttMs;
            // The second, fourth and later even-numbered answers are made stale by staleMs,
            // because the stale amount is chosen by the count of samples already taken.
            const qint64 stale = probes.samples.size() % 2 ? staleMs : 0;
            probes.samples.append({sent, now, qint64(std::floor((double(sent) + rttMs / 2.0 + offsetMs) / 1000)) * 1000 - stale});
        } else {
            break;
        }
    }
    out.samples = probes.samples;
    // Answered and still unanswered questions together give the number asked.
    out.asked = int(probes.samples.size() + probes.unansweredSentMs.size());
    out.tookMs = now - start;
    return out;
}
} // namespace

// Lets a list of samples serve as a QTest data column.
Q_DECLARE_METATYPE(QList<ClockSample>)

class TestSiteClock : public QObject
{
    Q_OBJECT
private slots:
    void offset_data()
    {
        QTest::addColumn<QList<ClockSample>>("taken");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("20 s behind, across a second change") << samples(-20000, 60, 20, 2) << -20000.0 << 30.0;
        QTest::newRow("3.25 s ahead") << samples(3250, 60, 20, 2) << 3250.0 << 30.0;
        QTest::newRow("in step") << samples(0, 60, 20, 2) << 0.0 << 30.0;
        QTest::newRow("slow trips of 80 ms") << samples(1400, 15, 20, 80) << 1400.0 << 80.0;
        // A single sample only pins the offset to within its second, hence the 600 ms tolerance.
        QTest::newRow("one sample: only the second is known") << samples(-20000, 1, 20, 2) << -20000.0 << 600.0;
    }
    void offset()
    {
        QFETCH(QList<ClockSample>, taken);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        const std::optional<ClockOffset> offset = siteClockOffset(taken);
        QVERIFY(offset);
        QVERIFY2(std::abs(offset->offsetMs - expected) <= tolerance, qPrintable(QString::number(offset->offsetMs)));
        // Without samples there is no offset.
        QVERIFY(!siteClockOffset({}));
    }

    void measurement_data()
    {
        QTest::addColumn<double>("offsetMs");
        QTest::addColumn<int>("rttMs");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<double>("driftMs");   // since the remembered measurement
        QTest::addColumn<int>("withinMs");   // by the simulated clock
        // withinMs bounds how long the measurement may take by the simulated clock, and it grows
        // with the trip time.
        QTest::newRow("first, 20.43 s behind, 1 ms trips") << -20430.0 << 1 << false << 0.0 << 3000;
        QTest::newRow("first, just past a whole second, 150 ms trips") << 1.0 << 150 << false << 0.0 << 3150;
        QTest::newRow("first, 3 h ahead, 300 ms trips") << 3 * 3600e3 + 777 << 300 << false << 0.0 << 3300;
        QTest::newRow("remembered, 1 ms trips") << -1400.0 << 1 << true << 0.0 << 1050;
        QTest::newRow("remembered, 300 ms trips") << 3250.0 << 300 << true << 0.0 << 1350;
        QTest::newRow("drifted 40 ms since") << 3250.0 << 80 << true << 40.0 << 2200;
        QTest::newRow("stepped 20 s since") << -20430.0 << 20 << true << 20000.0 << 3100;
    }
    void measurement()
    {
        QFETCH(double, offsetMs);
        QFETCH(int, rttMs);
        QFETCH(bool, remembered);
        QFETCH(double, driftMs);
        QFETCH(int, withinMs);
        std::optional<ClockPrior> prior;
        if (remembered)
            prior = ClockPrior{*siteClockOffset(measured(offsetMs - driftMs, rttMs).samples), rttMs};
        const Measured taken = measured(offsetMs, rttMs, prior);
        QVERIFY2(taken.asked <= mostClockProbes, qPrintable(QString::number(taken.asked)));
        const std::optional<ClockOffset> offset = siteClockOffset(taken.samples);
        QVERIFY(offset);
        QVERIFY2(std::abs(offset->offsetMs - offsetMs) <= clockProbesNarrowMs, qPrintable(QString::number(offset->offsetMs)));
        // A site whose answers are consistent shows no disagreement at all.
        QCOMPARE(offset->disagreementMs, 0.0);
        QVERIFY2(taken.tookMs <= withinMs, qPrintable(QString::number(taken.tookMs)));
    }

    void aContradictingSiteIsNotPlausible()
    {
        // Every other answer comes from a cache 5 s old: asked no more than allowed, and not believed.
        const Measured taken = measured(400, 20, {}, 5000);
        QVERIFY(taken.asked <= mostClockProbes);
        const std::optional<ClockOffset> offset = siteClockOffset(taken.samples);
        QVERIFY(offset);
        // Stale answers 5 s old pull the samples more than 2 s apart.
        QVERIFY2(offset->disagreementMs > 2000, qPrintable(QString::number(offset->disagreementMs)));
        // Until the user answers, such a clock does not aim the moment.
        QVERIFY(!measuredSiteClock(*offset, 1).aimsBySite());
    }

    void plausible_data()
    {
        QTest::addColumn<double>("offsetMs");
        QTest::addColumn<double>("disagreementMs");
        QTest::addColumn<bool>("plausible");
        QTest::newRow("in step") << 0.0 << 0.0 << true;
        QTest::newRow("20 s behind") << -20430.0 << 0.0 << true;
        QTest::newRow("2 min ahead") << 120000.0 << 0.0 << true;
        // Offsets of up to 120000 ms either way are plausible, the limit itself included.
        QTest::newRow("over 2 min ahead") << 120001.0 << 0.0 << false;
        QTest::newRow("over 2 min behind") << -120001.0 << 0.0 << false;
        QTest::newRow("3 h ahead") << 3 * 3600e3 << 0.0 << false;
        QTest::newRow("the year 2099") << 2'273'775'062'400.0 << 0.0 << false;
        // Disagreement of up to 2000 ms is tolerated, the limit included.
        QTest::newRow("answers 2 s apart") << 500.0 << 2000.0 << true;
        QTest::newRow("answers more than 2 s apart") << 500.0 << 2001.0 << false;
    }
    void plausible()
    {
        QFETCH(double, offsetMs);
        QFETCH(double, disagreementMs);
        QFETCH(bool, plausible);
        // The middle value is held fixed at 5; only the offset and the disagreement vary between
        // rows.
        QCOMPARE(siteClockPlausible({offsetMs, 5, disagreementMs}), plausible);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        // The key is the scheme, the lowercased host and the port, with the default port made
        // explicit and the path and query dropped.
        QTest::newRow("https, its own port") << "https://Aukce.example/zbozi/1?x=2" << "https://aukce.example:443";
        QTest::newRow("http") << "http://aukce.example/" << "http://aukce.example:80";
        QTest::newRow("another port") << "http://127.0.0.1:8081/item" << "http://127.0.0.1:8081";
        // A scheme other than http or https gives an empty key.
        QTest::newRow("local files") << "local://home/ann/" << "";
    }
    void keys()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QCOMPARE(siteClockKey(QUrl(url)), key);
    }

    void question()
    {
        const qint64 now = QDateTime(QDate(2026, 12, 13), QTime(5, 30, 0)).toMSecsSinceEpoch();
        // A site 3 h ahead of 5:30:00 shows 8:30:00, with the difference spelled out in hours,
        // minutes and seconds.
        const QString ahead = siteClockQuestion(now, {3 * 3600e3, 3, 0});
        QVERIFY2(ahead.contains(QStringLiteral("Čas počítače: 13. 12. 2026 5:30:00\nČas serveru: 13. 12. 2026 8:30:00 (+3 h 0 min 0 s)")),
                 qPrintable(ahead));
        QVERIFY(ahead.contains(QStringLiteral("Mířit podle času serveru?")));
        const QString torn = siteClockQuestion(now, {-2500, 1250, 5000});
        // At -2500 ms the site time is 5:29:57.5 and is shown as 5:29:57; the 5000 ms disagreement
        // is shown as 5,0 s.
        QVERIFY2(torn.contains(QStringLiteral("Čas serveru: 13. 12. 2026 5:29:57 (−2,5 s)")), qPrintable(torn));
        QVERIFY2(torn.contains(QStringLiteral("Odpovědi serveru si navzájem odporují o 5,0 s.")), qPrintable(torn));
    }

    void texts_data()
    {
        QTest::addColumn<double>("offsetMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warn");
        // With now at 12:00:03.100, +1400 ms gives 12:00:04.500, shown as 12:00:04; -20000 ms
        // gives 11:59:43.
        QTest::newRow("ahead") << 1400.0 << "Čas serveru: 12:00:04 (+1,4 s)" << true;
        QTest::newRow("behind") << -20000.0 << "Čas serveru: 11:59:43 (−20,0 s)" << true;
        // 950 ms is shown as +0,9 s and draws no warning, while 1400 ms does.
        QTest::newRow("within a second") << 950.0 << "Čas serveru: 12:00:04 (+0,9 s)" << false;
        // 30 ms shows as ±0,0 s, since it is zero at one decimal.
        QTest::newRow("in step") << 30.0 << "Čas serveru: 12:00:03 (±0,0 s)" << false;
    }
    void texts()
    {
        QFETCH(double, offsetMs);
        QFETCH(QString, text);
        QFETCH(bool, warn);
        const qint64 now = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 3, 100)).toMSecsSinceEpoch();
        // The decimal separator is passed in, so these texts use a comma.
        QCOMPARE(siteTimeText(now, {offsetMs, 0}, QLatin1Char(',')), text);
        QCOMPARE(offsetNeedsWarning({offsetMs, 0}), warn);
    }

    void httpDates()
    {
        // The RFC 1123 form with GMT is read as UTC.
        QCOMPARE(httpDateMs("Sun, 06 Nov 1994 08:49:37 GMT"),
                 std::optional<qint64>(QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc()).toMSecsSinceEpoch()));
        // Empty or free-form text gives no time.
        QVERIFY(!httpDateMs(""));
        QVERIFY(!httpDateMs("yesterday"));
    }
};

QTEST_GUILESS_MAIN(TestSiteClock)
#include "tst_siteclock.moc"
