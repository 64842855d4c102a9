// Keeping watch while armed: the computer kept awake, the item page read again before the last
// minute, and the moment aimed by the site's clock when it is plausible or the user takes it.
#include "session/countdownsession.h"

#include "common/timeformat.h"
#include "session/clockgauge.h"
#include "session/itempage.h"
#include "session/keepawake.h"
#include "sniper/endtime.h"
#include "sniper/itemaddress.h"

#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace {
constexpr double msPerDay = 86400000.0;
// A site measured this recently is not measured again for a page of it loaded.
constexpr qint64 relearnAfterSeconds = 300;

double msLeft(double now, double target)
{
    return (target - now) * msPerDay;
}
} // namespace

void CountdownSession::startWatch(qint32 seconds)
{
    m_armedSeconds = seconds;
    emit watchText(QString(), false);
    m_awake->acquire(QStringLiteral("Odpočet příhozu"));
    m_siteKey = siteClockKey(QUrl(m_request.address));
    measureSiteClock();
    // Until the new measurement is complete, the site's last one counts, as the user took it.
    siteClockKnown();
    scheduleCheck();
}

void CountdownSession::stopWatch()
{
    m_watchTimer->stop();
    m_checkAfterLoad = false;
    ++m_pageChecks;   // an answer still on its way is for nobody
    m_awake->release();
}

void CountdownSession::scheduleCheck()
{
    // Judged by the moment as aimed now: a moment the site's clock moved into the last minute
    // is left in peace.
    const double left = msLeft(m_hooks.Now(), m_target);
    if (left <= m_hooks.Watch.quietMs) {
        m_watchTimer->stop();
        return;
    }
    m_watchTimer->start(int(qBound(0.0, left - m_hooks.Watch.checkLeadMs, 2e9)));
}

void CountdownSession::checkPage(bool reload)
{
    if (!isArmed())
        return;
    const quint64 check = ++m_pageChecks;
    const auto read = [this, check] {
        const QPointer<QTimer> alive(m_watchTimer);
        m_page->requestSource([this, alive, check](const QString &source) {
            if (!alive || check != m_pageChecks)
                return;
            ++m_pageChecks;
            pageChecked(endTimeOfPage(source, QLocale::system()));
        });
    };
    if (!reload) {
        read();
        return;
    }
    // The armed item read again as the site shows it now, whatever the browser went on to, and
    // the site's clock measured again with it.
    measureSiteClock();
    connect(m_page, &ItemPage::loadFinished, m_watchTimer, [check, read, this](bool) {
        if (check == m_pageChecks)
            read();
    }, Qt::SingleShotConnection);
    QTimer::singleShot(m_hooks.Watch.pageLoadMs, m_watchTimer, [this, check] {
        if (check == m_pageChecks) {
            ++m_pageChecks;
            pageChecked({});
        }
    });
    m_page->navigate(m_request.address);
}

void CountdownSession::pageChecked(const PageEndTime &page)
{
    if (!isArmed())
        return;
    const double now = m_hooks.Now();
    if (!showsArmedItem()) {
        // Another page's end time says nothing of the armed item's.
        recordEvent(QStringLiteral("page checked"), {{"url", m_page->address()}, {"armed item", false}});
        emit watchText(QStringLiteral("Prohlížeč neukazuje zboží, pro které je odpočet zapnutý, jeho konec nelze "
                                      "zkontrolovat. Pokud ho v okamžiku příhozu neukazuje, Kavelin nepřihodí."),
                       true);
        if (msLeft(now, m_target) - m_hooks.Watch.recheckMs > m_hooks.Watch.quietMs)
            m_watchTimer->start(m_hooks.Watch.recheckMs);
        return;
    }
    const std::optional<QTime> endTime = page.agreed();
    const QLocale locale = QLocale::system();
    const PanelValues shownEnd = panel();
    QJsonObject checked{{"end", endTime ? endTime->toString(QStringLiteral("HH:mm:ss")) : QJsonValue()}};
    if (page.disagrees()) {
        QJsonArray times;
        for (const QTime &t : page.times())
            times.append(t.toString(QStringLiteral("HH:mm:ss")));
        checked.insert(QStringLiteral("differing"), times);
    }
    recordEvent(QStringLiteral("page checked"), checked);
    if (!endTime) {
        // Differing times are not chosen between: the countdown stays as armed, and the user is told.
        emit watchText(page.disagrees()
                           ? QStringLiteral("Stránka zboží uvádí různé časy konce aukce: %1. Odpočet zůstává "
                                            "podle konce %2.")
                                 .arg(listedTimes(page.times(), locale),
                                      locale.toString(shownEnd.end.time(), longTimeFormat(locale)))
                           : QStringLiteral("Stránka zboží neukazuje čas konce aukce. Zkontrolujte, zda jste přihlášeni."),
                       true);
        if (msLeft(now, m_target) - m_hooks.Watch.recheckMs > m_hooks.Watch.quietMs)
            m_watchTimer->start(m_hooks.Watch.recheckMs);
        return;
    }
    const QString shown = locale.toString(*endTime, longTimeFormat(locale));
    if (*endTime == shownEnd.end.time()) {
        emit watchText(QStringLiteral("Stránka zboží zkontrolována: konec aukce %1.").arg(shown), false);
        return;
    }
    // Extended or corrected: armed again for the new end, with the same seconds.
    const QDateTime end(shownEnd.end.date(), *endTime);
    const ArmedTarget armed = armingTarget(now, toDays(end), m_armedSeconds, shownEnd.tomorrow);
    m_request.end = end;
    m_request.tomorrow = shownEnd.tomorrow || armed.tomorrowTicked;
    emit rearmed(*endTime, armed.tomorrowTicked && !shownEnd.tomorrow);
    m_computerTarget = armed.target;
    applySiteClock();
    recordEvent(QStringLiteral("re-armed"), {{"end", endTime->toString(QStringLiteral("HH:mm:ss"))},
                                             {"moment", fromDays(m_target).toString(Qt::ISODateWithMs)}});
    emit watchText(QStringLiteral("Konec aukce se změnil na %1. Odpočet je nastaven znovu, %2 s před novým koncem.")
                       .arg(shown).arg(m_armedSeconds), true);
    scheduleCheck();
}

void CountdownSession::measureSiteClock()
{
    // Measured anew, a measurement under way dropped: what the site says now counts. One that
    // its page's loading started moments ago goes on: it is as fresh, and ends sooner.
    if (m_siteKey.isEmpty() || (m_learningSiteClock && m_measuringKey == m_siteKey))
        return;
    m_learningSiteClock = false;
    m_measuringKey = m_siteKey;
    m_gauge->measure(QUrl(m_request.address));
}

void CountdownSession::setAimBySite(bool bySite)
{
    m_aimBySite = bySite;
    applySiteClock();
}

void CountdownSession::applySiteClock()
{
    if (!isArmed())
        return;
    const auto clock = m_siteClocks.constFind(m_siteKey);
    const bool bySite = m_aimBySite && !m_siteKey.isEmpty() && clock != m_siteClocks.cend() && clock->aimsBySite();
    // The end time is the site's: by its clock the moment comes that much earlier or later here,
    // and the page is checked before the moment as it now stands.
    const double before = m_target;
    m_target = m_computerTarget - (bySite ? clock->offset.offsetMs / msPerDay : 0.0);
    if (m_target != before)
        scheduleCheck();
}

void CountdownSession::learnSiteClock(const QString &address)
{
    // While armed the watch measures the armed site itself; one measurement runs at a time.
    const QString key = siteClockKey(QUrl(address));
    if (key.isEmpty() || m_state != State::Disarmed || !m_measuringKey.isEmpty())
        return;
    const auto measured = m_siteClockMeasuredAt.constFind(key);
    if (measured != m_siteClockMeasuredAt.cend() && secondsBetween(*measured, m_hooks.Now()) < relearnAfterSeconds)
        return;
    m_measuringKey = key;
    m_learningSiteClock = true;
    m_gauge->measure(QUrl(address));
}

void CountdownSession::siteClockMeasured(std::optional<ClockOffset> offset)
{
    const QString key = std::exchange(m_measuringKey, QString());
    m_learningSiteClock = false;
    m_siteClockMeasuredAt.insert(key, m_hooks.Now());
    if (!offset) {
        // An unfinished measurement replaces nothing.
        if (isArmed() && key == m_siteKey)
            emit watchText(m_siteClocks.contains(key)
                               ? QStringLiteral("Čas serveru se nepodařilo změřit znovu, platí předchozí měření.")
                               : QStringLiteral("Server aukce nesdělil svůj čas, odpočet se řídí časem počítače."),
                           false);
        if (key == m_siteKey)
            siteClockKnown();
        return;
    }
    const SiteClock clock = measuredSiteClock(*offset, ++m_siteClockMeasurements);
    m_siteClocks.insert(key, clock);
    if (key != m_siteKey)
        return;
    recordEvent(QStringLiteral("site clock"), {{"offsetMs", offset->offsetMs},
                                               {"uncertaintyMs", offset->uncertaintyMs},
                                               {"disagreementMs", offset->disagreementMs}});
    if (clock.trust == SiteClock::Trust::Plausible && offsetNeedsWarning(*offset))
        emit watchText(QStringLiteral("Hodiny počítače se od serveru liší o %1 s.")
                           .arg(QLocale::system().toString(offset->offsetMs / 1000, 'f', 1)),
                       isArmed());
    siteClockKnown();
}

void CountdownSession::siteClockKnown()
{
    const auto clock = m_siteClocks.constFind(m_siteKey);
    m_siteOffset.reset();
    if (!m_siteKey.isEmpty() && clock != m_siteClocks.cend())
        m_siteOffset = clock->offset;
    applySiteClock();
    emit siteClockChanged();
    // Asked once the handler that brought the news has returned; meanwhile the computer's clock counts.
    if (m_siteOffset && clock->trust == SiteClock::Trust::Unanswered && isArmed())
        QMetaObject::invokeMethod(this, &CountdownSession::askAboutSiteClock, Qt::QueuedConnection);
}

void CountdownSession::askAboutSiteClock()
{
    const auto clock = m_siteClocks.constFind(m_siteKey);
    // While the site is being measured, the question waits for what the measurement finds.
    if (m_askingAboutSiteClock || !isArmed() || m_siteKey.isEmpty() || m_measuringKey == m_siteKey
        || clock == m_siteClocks.cend() || clock->trust != SiteClock::Trust::Unanswered)
        return;
    m_askedMeasurement = clock->measurement;
    m_askingAboutSiteClock = true;
    emit siteClockQuestion(::siteClockQuestion(fromDays(m_hooks.Now()).toMSecsSinceEpoch(), clock->offset));
    m_askingAboutSiteClock = false;
}

void CountdownSession::answerSiteClock(bool bySite)
{
    m_askingAboutSiteClock = false;
    // The answer is about the measurement shown; a newer one of the site is asked about anew.
    for (SiteClock &measured : m_siteClocks) {
        if (measured.measurement == m_askedMeasurement)
            measured.trust = bySite ? SiteClock::Trust::BySite : SiteClock::Trust::ByComputer;
    }
    recordEvent(QStringLiteral("site clock answered"), {{"bySite", bySite}});
    if (isArmed())
        emit watchText(bySite ? QStringLiteral("Odpočet míří podle času serveru, i když se od počítače velmi liší.")
                              : QStringLiteral("Odpočet se řídí časem počítače; čas serveru se zdá chybný."),
                       false);
    siteClockKnown();
}
