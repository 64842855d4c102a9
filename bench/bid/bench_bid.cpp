// Fires the real window's bid twenty times in live mode against the fake auction site, with the
// real browser and real X input, and prints how late it all comes after the moment of the bid.
#include "app/localscheme.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/tchromium.h"
#include "fakeauctionsite.h"
#include "messageboxanswerer.h"
#include "sniper/bidrecord.h"
#include "sniper/countdown.h"
#include "sniper/inputsink.h"
#include "session/countdownsession.h"
#include "sniper/positions.h"
#include "mainwindowtest.h"
#include "ui/tmain_form.h"
#include "ui/tradiogroup.h"
#include "ui/windowbidenvironment.h"
#include "webtest.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <type_traits>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int armings = 20;

// The main thread's own account so far: the times the kernel took it off a processor while it
// could have run, and the processor time it has had.
struct ThreadUsage
{
    long preempted = 0;
    double cpuMs = 0;
    static ThreadUsage now()
    {
        rusage usage {};
        getrusage(RUSAGE_THREAD, &usage);
        const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
        return {usage.ru_nivcsw, ms(usage.ru_utime) + ms(usage.ru_stime)};
    }
};

// Records the moment of every tick of the countdown timer, as it is delivered, and the main
// thread's account then.
class TickRecorder : public QObject
{
public:
    explicit TickRecorder(TMain_Form *form) : m_form(form) {}
    QList<double> ticks;
    QList<ThreadUsage> usage;
    ThreadUsage atFiring;
    double firedFor = 0;   // the moment the session fired for, in its days
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            ticks.append(m_form->session()->hooks().Now());
            usage.append(ThreadUsage::now());
        }
        return false;
    }

private:
    TMain_Form *m_form;
};

// The wall clock in milliseconds since the epoch, to the microsecond.
double nowMs()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count()) / 1000.0;
}

// When each step of a firing ended, in milliseconds after the moment of the bid; the first of
// each name counts.
struct Timeline
{
    qint64 targetMs = 0;   // the moment, ms since the epoch
    QList<QPair<QString, double>> steps;
    void mark(const QString &what)
    {
        const double at = nowMs();
        if (targetMs == 0)
            return;
        int seen = 0;
        for (const auto &step : std::as_const(steps))
            seen += step.first == what || step.first.startsWith(what + QStringLiteral(" #"));
        steps.append({seen == 0 ? what : QStringLiteral("%1 #%2").arg(what).arg(seen + 1), at - double(targetMs)});
    }
};

// Every event delivery on the main thread that held it for 8 ms or more during a firing, without
// a slower one inside it: what the bid's steps wait for.
class StallingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    Timeline *timeline = nullptr;
    QMap<QString, QList<double>> stalls;   // "event type receiver class": their lengths
    struct Held { QString what; double startMs, ms; };   // start: ms after the moment
    QList<Held> held;   // this arming's deliveries of 2 ms or more, in order

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Other threads deliver their events through here too.
        if (!timeline || timeline->targetMs == 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // The receiver may be gone once its event is handled (a deferred delete): what it was
        // is taken before.
        const int type = int(event->type());
        const char *className = receiver->metaObject()->className();
        m_inner.append(false);
        const double startMs = nowMs() - double(timeline->targetMs);
        QElapsedTimer took;
        took.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = took.nsecsElapsed() / 1e6;
        const bool slowerInside = m_inner.takeLast();
        if (ms >= 2 && !slowerInside)
            held.append({QStringLiteral("%1 %2").arg(type).arg(QLatin1String(className)), startMs, ms});
        if (ms >= 8) {
            if (!slowerInside)
                stalls[QStringLiteral("%1 %2").arg(type).arg(QLatin1String(className))].append(ms);
            if (!m_inner.isEmpty())
                m_inner.last() = true;
        }
        return result;
    }

private:
    QList<bool> m_inner;
};

struct Figures
{
    QList<double> values;
    double at(double share) const
    {
        QList<double> v = values;
        std::sort(v.begin(), v.end());
        const qsizetype rank = qMax<qsizetype>(1, qsizetype(std::ceil(share * double(v.size()))));
        return v[rank - 1];
    }
    void print(const char *what, double bound) const
    {
        if (values.isEmpty()) {
            std::printf("%-46s no samples\n", what);
            return;
        }
        std::printf("%-46s median %7.1f  p95 %7.1f  max %7.1f ms   p95/bound %.2f (bound %.0f ms)\n", what, at(0.5),
                    at(0.95), at(1.0), at(0.95) / bound, bound);
    }
};

// The program's own surroundings of the bid, with the time each of its checks takes.
class TimedBidEnvironment : public BidEnvironment
{
public:
    TimedBidEnvironment(std::unique_ptr<BidEnvironment> real, QMap<QString, double> &spent, Timeline &timeline)
        : m_real(std::move(real)), m_spent(spent), m_timeline(timeline) {}

    void setClipboard(const QString &text) override { m_real->setClipboard(text); }
    void processEvents() override { m_real->processEvents(); }
    void sleep(int ms) override { m_real->sleep(ms); }
    void pause(int ms) override { m_real->pause(ms); }
    void awaitClick() override { timed("click arrives", [&] { m_real->awaitClick(); return 0; }); }
    void bringWindowForward() override { timed("forward", [&] { m_real->bringWindowForward(); return 0; }); }
    std::optional<QPoint> screenPixel(int position) override { return m_real->screenPixel(position); }
    bool described(int position) override { return m_real->described(position); }
    std::optional<Aim> aim(int position) override
    {
        return timed(position == 3 ? "target 3" : "targets 1+2", [&] { return m_real->aim(position); });
    }
    std::optional<QList<Aim>> aimAll(const QList<int> &positions) override
    {
        return timed("targets 1+2", [&] { return m_real->aimAll(positions); });
    }
    std::optional<Aim> aimAgain(int position) override
    {
        return timed("target 2 again", [&] { return m_real->aimAgain(position); });
    }
    std::optional<QList<Aim>> aimAllAgain(const QList<int> &positions) override
    {
        return timed("targets 1+2 confirmed", [&] { return m_real->aimAllAgain(positions); });
    }
    bool pageLoading() override { return m_real->pageLoading(); }
    std::optional<QString> valueAt(int position) override
    {
        return timed("value", [&] { return m_real->valueAt(position); });
    }
    int firstCovered(const QList<QPoint> &pixels) override
    {
        return timed("covered", [&] { return m_real->firstCovered(pixels); });
    }
    bool hasKeyboard() override { return timed("keyboard", [&] { return m_real->hasKeyboard(); }); }
    void bidClicked() override { m_real->bidClicked(); }
    bool awaitConfirmationPage(int ms) override
    {
        return timed("confirmation page", [&] { return m_real->awaitConfirmationPage(ms); });
    }
    bool abandoned() override { return m_real->abandoned(); }
    std::optional<PageProof> prove() override { return timed("proof", [&] { return m_real->prove(); }); }
    std::optional<ConfirmationText> confirmationText(int position) override { return m_real->confirmationText(position); }
    std::optional<QString> pageBox() override { return m_real->pageBox(); }
    bool pageChanged() override { return m_real->pageChanged(); }
    qint64 clockMs() override { return m_real->clockMs(); }

private:
    template<typename F>
    std::invoke_result_t<F> timed(const char *what, F f)
    {
        QElapsedTimer t;
        t.start();
        auto result = f();
        m_spent[QLatin1String(what)] += t.nsecsElapsed() / 1e6;
        m_timeline.mark(QLatin1String(what));
        return result;
    }

    std::unique_ptr<BidEnvironment> m_real;
    QMap<QString, double> &m_spent;
    Timeline &m_timeline;
};

// The real input, with the moment each click and key went out on the timeline.
class TimedInputSink : public InputSink
{
public:
    TimedInputSink(std::unique_ptr<InputSink> real, Timeline &timeline) : m_real(std::move(real)), m_timeline(timeline) {}
    QSize screenSize() override { return m_real->screenSize(); }
    void moveTo(QPoint pixel) override { m_real->moveTo(pixel); }
    void leftButton(bool down) override
    {
        m_real->leftButton(down);
        if (!down)
            m_timeline.mark(QStringLiteral("click sent"));
    }
    void key(Key key, bool down) override
    {
        m_real->key(key, down);
        if (key == Key::V && !down)
            m_timeline.mark(QStringLiteral("paste sent"));
    }

private:
    std::unique_ptr<InputSink> m_real;
    Timeline &m_timeline;
};

bool load(TMain_Form &form, const QUrl &url)
{
    QSignalSpy loaded(browserOf(&form)->mainPage(), &QWebEnginePage::loadFinished);
    browserOf(&form)->NavigateTo(url.toString());
    return loaded.wait(20000) && loaded.last().first().toBool();
}

struct Run
{
    Figures tickLateness, lastTickAhead, bidOverhead, confirmOverhead;
    Figures moved;   // how far the site's clock moved the moment after arming, where it did
    QMap<QString, Figures> checks;
    QMap<QString, Figures> steps;   // when each step ended, ms after the moment
    QStringList stepOrder;
    QMap<QString, QList<double>> stalls;
    int rightAmounts = 0, confirmedRight = 0;
};

// Twenty armings in live mode on the page at url; every figure of each.
Run armRepeatedly(TMain_Form &form, FakeAuctionSite &site, const QUrl &url, QMap<QString, double> &spent,
                  Timeline &timeline, TickRecorder &recorder, MessageBoxAnswerer &answerer)
{
    Run run;
    auto &stalls = static_cast<StallingApplication *>(qApp)->stalls;
    stalls.clear();
    for (int i = 0; i < armings; ++i) {
        if (!load(form, url)) {
            std::fprintf(stderr, "arming %d: item page did not load\n", i + 1);
            continue;
        }
        QTest::qWait(300);
        site.clear();
        recorder.ticks.clear();
        recorder.usage.clear();
        static_cast<StallingApplication *>(qApp)->held.clear();
        spent.clear();
        const QString amountText = QString::number(1000 + 37 * i);
        control<QLineEdit>(&form, "castka1_edit")->setText(amountText);
        // The picker 2.3 s plus n + 4 s ahead: the bid fires about 2.3 s after arming.
        const QDateTime picker = QDateTime::currentDateTime().addMSecs(2300 + 9000);
        control<QDateTimeEdit>(&form, "doKonce_DTP")->setDateTime(picker);
        control<QPushButton>(&form, "Odpocitavat_BTT")->click();
        // The checks of the arming are not the firing's.
        spent.clear();
        const double armedFor = form.session()->target();
        recorder.firedFor = 0;
        timeline.steps.clear();
        timeline.targetMs = fromDays(armedFor).toMSecsSinceEpoch();

        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000 && (site.confirmations().isEmpty() || form.session()->isArmed()))
            QTest::qWait(20);
        QTest::qWait(300);

        // The site's clock, measured while armed, may have moved the moment by a few milliseconds:
        // every figure is taken against the moment the session fired for. (The steps ahead of the
        // firing were timed against the moment as armed.)
        const double target = recorder.firedFor ? recorder.firedFor : armedFor;
        const double movedMs = (target - armedFor) * 86400000.0;
        if (std::abs(movedMs) >= 0.5)
            run.moved.values.append(movedMs);

        // The last tick comes ahead of the moment and waits it out: how far ahead, and when the
        // session says it fires.
        for (qsizetype k = recorder.ticks.size() - 1; k >= 0; --k) {
            if (recorder.ticks[k] <= target) {
                run.lastTickAhead.values.append((target - recorder.ticks[k]) * 86400000.0);
                break;
            }
        }
        for (const auto &step : std::as_const(timeline.steps)) {
            if (step.first != QLatin1String("fired"))
                continue;
            run.tickLateness.values.append(step.second);
            // A late firing: the last ticks, and what held the main thread in the 100 ms before it.
            if (step.second > 5.0) {
                QString ticks;
                for (qsizetype t = 0; t < recorder.ticks.size(); ++t) {
                    const double at = (recorder.ticks[t] - target) * 86400000.0;
                    if (at > -300.0 && at < 0)
                        ticks += QStringLiteral(" %1 (preempted %2, cpu %3 ms)").arg(at, 0, 'f', 1)
                                     .arg(recorder.atFiring.preempted - recorder.usage[t].preempted)
                                     .arg(recorder.atFiring.cpuMs - recorder.usage[t].cpuMs, 0, 'f', 1);
                }
                std::printf("           fired %.1f ms late; ticks (ms after the moment; until the firing):%s\n", step.second, qPrintable(ticks));
                for (const auto &h : std::as_const(static_cast<StallingApplication *>(qApp)->held))
                    if (h.startMs + h.ms > -100.0 && h.startMs < step.second)
                        std::printf("           fired %.1f ms late; held from %.1f ms for %.1f ms: %s\n", step.second,
                                    h.startMs, h.ms, qPrintable(h.what));
            }
        }
        const QDateTime moment = fromDays(target);
        const QList<FakeAuctionSite::Arrival> bids = site.bids();
        const QList<FakeAuctionSite::Arrival> confirmations = site.confirmations();
        if (!bids.isEmpty()) {
            run.bidOverhead.values.append(double(moment.msecsTo(bids.first().received)) - 1000.0);
            run.rightAmounts += bids.size() == 1 && bids.first().amount == amountText;
        }
        if (!confirmations.isEmpty()) {
            run.confirmOverhead.values.append(double(moment.msecsTo(confirmations.first().received)) - 2000.0);
            run.confirmedRight += confirmations.size() == 1 && confirmations.first().amount == amountText;
        }
        timeline.targetMs = 0;
        if (!bids.isEmpty())
            timeline.steps.append({QStringLiteral("site: bid"), double(moment.msecsTo(bids.first().received))});
        if (!confirmations.isEmpty())
            timeline.steps.append({QStringLiteral("site: confirmation"), double(moment.msecsTo(confirmations.first().received))});
        for (const auto &step : std::as_const(timeline.steps)) {
            if (!run.stepOrder.contains(step.first))
                run.stepOrder.append(step.first);
            run.steps[step.first].values.append(step.second);
        }
        QString checks;
        for (auto it = spent.cbegin(); it != spent.cend(); ++it) {
            checks += QStringLiteral(" %1 %2").arg(it.key()).arg(it.value(), 0, 'f', 1);
            run.checks[it.key()].values.append(it.value());
        }
        std::printf("arming %2d: status %-12s bids %lld confirmations %lld; checks (ms):%s\n", i + 1,
                    qPrintable(control<QLabel>(&form, "Stav_Label")->text()), qint64(bids.size()), qint64(confirmations.size()),
                    qPrintable(checks));
        for (const QString &text : answerer.texts())
            std::printf("           %s\n", qPrintable(text));
        answerer.seen.clear();
    }
    run.stalls = stalls;
    return run;
}

void print(const char *page, const Run &run)
{
    std::printf("\n%s: %d armings, live mode, real browser and XTest input, fake site on 127.0.0.1\n", page, armings);
    run.lastTickAhead.print("last tick ahead of TargetTime", 100.0);
    run.tickLateness.print("firing after TargetTime", 5.0);
    std::printf("the site's clock moved the moment after arming in %lld of %d armings", qint64(run.moved.values.size()), armings);
    if (!run.moved.values.isEmpty())
        std::printf(", by %.0f to %.0f ms", run.moved.at(0.0), run.moved.at(1.0));
    std::printf("\n");
    run.bidOverhead.print("item-page bid: arrival - TargetTime - 1.0 s", 60.0);
    run.confirmOverhead.print("confirmation: arrival - TargetTime - 2.0 s", 60.0);
    for (auto it = run.checks.cbegin(); it != run.checks.cend(); ++it)
        it.value().print(qPrintable(QStringLiteral("check: ") + it.key()), 150.0);
    std::printf("step ended, ms after the moment        median      p95      max   (samples)\n");
    for (const QString &step : run.stepOrder) {
        const Figures &f = run.steps[step];
        std::printf("  %-36s %8.1f %8.1f %8.1f   (%lld)\n", qPrintable(step), f.at(0.5), f.at(0.95), f.at(1.0),
                    qint64(f.values.size()));
    }
    std::printf("main thread held 8 ms or more during the firings (event type, receiver: times, total, longest)\n");
    for (auto it = run.stalls.cbegin(); it != run.stalls.cend(); ++it) {
        const QList<double> &ms = it.value();
        std::printf("  %-44s %4lld %8.1f %7.1f ms\n", qPrintable(it.key()), qint64(ms.size()),
                    std::accumulate(ms.begin(), ms.end(), 0.0), *std::max_element(ms.begin(), ms.end()));
    }
    std::printf("bids with the right amount: %d of %d; confirmations with it: %d of %d\n", run.rightAmounts, armings,
                run.confirmedRight, armings);
}

} // namespace

int main(int argc, char **argv)
{
    webtest::prepareEnvironment();
    localscheme::registerScheme();
    StallingApplication app(argc, argv);

    FakeAuctionSite site;
    QTemporaryDir dir;
    if (!site.start() || !dir.isValid()) {
        std::fprintf(stderr, "cannot start the fake site\n");
        return 1;
    }
    QWebEngineProfile profile;
    TMain_Form form(&profile);
    form.session()->hooks().SettingsFolder = dir.path();
    form.session()->hooks().RecordsFolder = QDir(dir.path()).filePath(QStringLiteral("prihozy"));
    form.showMaximized();
    MessageBoxAnswerer answerer;   // the captures confirm, a failed bid says why in a box
    if (!QTest::qWaitForWindowExposed(&form) || !load(form, site.itemUrl())) {
        std::fprintf(stderr, "the window or the item page did not come up\n");
        return 1;
    }
    QTest::qWait(1500);
    // Taught as the user teaches: on the plain item page and on the confirmation page.
    teachAt(&form, 1, FakeAuctionSite::amountField);
    teachAt(&form, 2, FakeAuctionSite::bidButton);
    if (!load(form, site.confirmationUrl(QStringLiteral("0")))) {
        std::fprintf(stderr, "the confirmation page did not come up\n");
        return 1;
    }
    teachAt(&form, 3, FakeAuctionSite::confirmButton);
    answerer.seen.clear();
    control<TRadioGroup>(&form, "Mod_RadioGroup")->setItemIndex(1);
    QMap<QString, double> spent;
    Timeline timeline;
    app.timeline = &timeline;
    const auto realEnvironment = form.session()->hooks().OpenBidEnvironment;
    form.session()->hooks().OpenBidEnvironment = [&] {
        return std::make_unique<TimedBidEnvironment>(realEnvironment(), spent, timeline);
    };
    const auto realInput = form.session()->hooks().OpenInput;
    form.session()->hooks().OpenInput = [&] { return std::make_unique<TimedInputSink>(realInput(), timeline); };
    TickRecorder recorder(&form);
    QObject::connect(form.session(), &CountdownSession::fired, [&timeline, &recorder](double target) {
        recorder.atFiring = ThreadUsage::now();
        recorder.firedFor = target;
        timeline.targetMs = fromDays(target).toMSecsSinceEpoch();
        timeline.mark(QStringLiteral("fired"));
    });
    form.session()->tickTimer()->installEventFilter(&recorder);

    const Run plain = armRepeatedly(form, site, site.itemUrl(), spent, timeline, recorder, answerer);
    const Run moved = armRepeatedly(form, site, site.url(site.addItemPage(FakeAuctionSite::ItemPage::LongTitle)),
                                    spent, timeline, recorder, answerer);
    const Run inPage = armRepeatedly(form, site,
                                     site.url(site.addItemPage(FakeAuctionSite::ItemPage::InPageConfirmation)), spent,
                                     timeline, recorder, answerer);
    print("plain item page", plain);
    print("form moved down by a long title", moved);
    print("confirmation in the same page", inPage);

    // Writing one record as the bid leaves it: the journal, the page at firing and after, a picture.
    {
        QElapsedTimer took;
        took.start();
        BidRecord record(QDir(dir.path()).filePath(QStringLiteral("bench-records")), QStringLiteral("127.0.0.1"),
                         QDateTime::currentDateTime());
        record.hold();
        for (int i = 0; i < 30; ++i)
            record.note(QStringLiteral("check"), {{"position", i % 3}, {"found", "prvek <input id=\"amount\">"}});
        const QByteArray page(5000, 'x');
        record.keep(QStringLiteral("item.html"), page);
        record.keep(QStringLiteral("after.html"), page);
        QBuffer picture;
        picture.open(QIODevice::WriteOnly);
        browserOf(&form)->view()->grab().save(&picture, "PNG");
        record.keep(QStringLiteral("after.png"), picture.data());
        const qint64 beforeWrite = took.nsecsElapsed();
        record.release();
        std::printf("one record: %.1f ms to write (journal of 30 events, two pages, a %lld kB picture), "
                    "%.1f ms with the picture's encoding\n",
                    (took.nsecsElapsed() - beforeWrite) / 1e6, qint64(picture.size() / 1024), took.nsecsElapsed() / 1e6);
    }
    const int right = plain.rightAmounts + moved.rightAmounts + inPage.rightAmounts;
    return right == 3 * armings ? 0 : 2;
}
