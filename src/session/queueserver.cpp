#include "session/queueserver.h"

#include "session/countdownsession.h"
#include "session/itempage.h"
#include "session/keepawake.h"
#include "session/queuestore.h"
#include "sniper/bidamount.h"
#include "sniper/bidenvironment.h"
#include "sniper/countdown.h"
#include "sniper/listcut.h"
#include "sniper/positioncheck.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {
constexpr double msPerDay = 86400000.0;
// A bid that has not told its outcome this long after its moment (and whose countdown is off)
// is taken as failed, so that the queue goes on.
constexpr double outcomeLateMs = 120000;

double msBetween(double from, double to)
{
    return (to - from) * msPerDay;
}
} // namespace

QueueServer::QueueServer(const QString &path, CountdownSession *session, ItemPage *page, KeepAwake *awake,
                         QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_page(page)
    , m_store(new QueueStore(path, this))
    , m_awake(awake)
    , m_tick(new QTimer(this))
{
    connect(m_session, &CountdownSession::finished, this, &QueueServer::bidFinished);
    connect(m_store, &QueueStore::notSaved, this, [this](const QString &file) {
        emit told(QStringLiteral("Frontu příhozů se nepodařilo uložit do souboru %1.").arg(file), true);
    });
    m_store->setClock([session] { return session->now(); });
    connect(m_store, &QueueStore::mergedFromFile, this, [this](const QString &text) { emit told(text, false); });

    const LoadedQueue loaded = m_store->load(m_session->now(), QDateTime::currentDateTime());
    if (loaded.missed > 0 || !loaded.unknownNames.isEmpty() || loaded.damaged || loaded.setAside > 0)
        QTimer::singleShot(0, this, [this, loaded] { emit startNotice(startText(loaded)); });

    connect(m_store, &QueueStore::changed, this, &QueueServer::serve, Qt::QueuedConnection);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &QueueServer::serve);
    m_tick->start();
    // The first look comes once the window is made: a bid due at once loads its page after the
    // window's own start page, not before it.
    QTimer::singleShot(0, this, &QueueServer::serve);
}

QString QueueServer::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("fronta.json"));
}

QString QueueServer::add(const ArmRequest &request)
{
    if (!queueAddressProblem(request.address).isEmpty())
        return QStringLiteral("V prohlížeči není otevřena stránka zboží. Příhoz nebyl zařazen do fronty.");
    const std::optional<qint32> seconds = armingSeconds(request.seconds);
    if (!seconds) {
        return QStringLiteral("Počet sekund musí být celé číslo od %1 do %2. Příhoz nebyl zařazen do fronty.")
            .arg(fewestSeconds)
            .arg(mostSeconds);
    }
    const std::optional<QString> amount = positiveAmount(request.amount);
    if (!amount)
        return failureReason({BidFailure::BadAmount, 0, request.amount}) + QStringLiteral(" Příhoz nebyl zařazen do fronty.");
    const double now = m_session->now();
    QueuedBid bid;
    bid.url = request.address;
    bid.title = queueTitle(request.title);
    bid.end = queuedEnd(now, toDays(request.end), request.tomorrow);
    bid.seconds = *seconds;
    bid.amount = *amount;
    bid.live = request.live;
    // The countdown armed by the user keeps its distance too.
    if (m_session->isArmed() && !m_serving
        && std::abs(msBetween(m_session->target(), queuedMoment(bid))) < queueSpacingSeconds * 1000.0) {
        return QStringLiteral("Okamžik příhozu leží méně než %1 s od okamžiku zapnutého odpočtu. "
                              "Příhoz nebyl zařazen do fronty.")
            .arg(queueSpacingSeconds);
    }
    bid.positions = positionProblems();
    const QString refused = m_store->add(bid, now);
    if (!refused.isEmpty())
        return refused;
    if (bid.positions.isEmpty())
        emit told(QStringLiteral("Příhoz %1 byl zařazen do fronty.").arg(queuedBidName(bid)), false);
    else
        emit told(QStringLiteral("Příhoz %1 byl zařazen do fronty, ale na jeho stránce: %2").arg(queuedBidName(bid), bid.positions),
                  true);
    return {};
}

QList<ArmProblem> QueueServer::checkMoment(double moment) const
{
    // The bid being served arms the countdown for itself.
    if (m_arming)
        return {};
    const int other = conflictingBid(m_store->bids(), moment, m_serving);
    if (other >= 0) {
        return {{ArmProblem::Kind::Fatal,
                 QStringLiteral("Okamžik příhozu leží méně než %1 s od okamžiku příhozu %2 ve frontě. Odpočet nebyl zapnut.")
                     .arg(queueSpacingSeconds)
                     .arg(queuedBidName(m_store->bids()[other]))}};
    }
    // The queue serves its bids through the one countdown: while the user's is on, a queued bid
    // that comes first cannot be served.
    for (const QueuedBid &bid : m_store->bids()) {
        if (bid.state == QueueState::Waiting && queuedMoment(bid) < moment)
            return {{ArmProblem::Kind::Question,
                     QStringLiteral("Před okamžikem tohoto odpočtu čeká ve frontě příhoz %1. Dokud je odpočet "
                                    "zapnutý, fronta ho nemůže obsloužit a příhoz selže.\n\nPřesto zapnout odpočet?")
                         .arg(queuedBidName(bid))}};
    }
    return {};
}

void QueueServer::serve()
{
    holdAwake();
    // Arming asks questions in boxes of its own; meanwhile the countdown is neither on nor off.
    if (m_arming)
        return;
    const double now = m_session->now();
    if (m_serving) {
        const QueuedBid *bid = m_store->find(m_serving);
        if (!bid) {
            // Removed by the user while being served: the countdown armed for it goes too.
            if (m_servedArmed && m_session->isArmed())
                m_session->disarm(QStringLiteral("uživatel"));
            m_serving = 0;
            emit told(QStringLiteral("Příhoz byl odebrán z fronty."), false);
            return;
        }
        if (!m_servedArmed)
            return;
        // Keeping watch arms the countdown again when the auction is extended; the queue follows.
        if (m_session->isArmed()) {
            const double armedEnd = queuedEnd(now, toDays(m_session->armed().end), m_session->armed().tomorrow);
            if (std::abs(msBetween(armedEnd, bid->end)) >= 1) {
                m_store->setEnd(m_serving, armedEnd);
                return;
            }
        }
        // The countdown's moment, not the queued one, tells whether it has fired: aimed by the
        // site's clock, it may come before the queued moment by the computer's.
        const double left = msBetween(now, queuedMoment(*bid));
        if (bid->state == QueueState::Checking && !isLaterThan(m_session->target(), now))
            m_store->setState(m_serving, QueueState::Bidding);
        else if (bid->state == QueueState::Checking && !m_session->isArmed())
            finishServing(QueueState::Failed, QStringLiteral("Odpočet příhozu %1 z fronty byl zastaven.").arg(queuedBidName(*bid)));
        else if (bid->state == QueueState::Bidding && !m_session->isArmed() && left < -outcomeLateMs)
            finishServing(QueueState::Failed, QStringLiteral("Příhoz %1 z fronty neskončil.").arg(queuedBidName(*bid)));
        return;
    }
    // Bids added or removed in the file elsewhere are served, or not, as the file says. (Not while
    // a bid is served: its moment is no time for reading files.)
    m_store->lookAtFile();
    for (const QueuedBid &bid : m_store->bids()) {
        if (bid.state != QueueState::Waiting)
            continue;
        const double left = msBetween(now, queuedMoment(bid));
        if (left <= 0) {
            // Named first: writing the state may take in the file and hold the queue anew.
            const QString name = queuedBidName(bid);
            m_store->setState(bid.id, QueueState::Missed);
            emit told(QStringLiteral("Okamžik příhozu %1 z fronty minul, příhoz je zmeškaný.").arg(name), true);
            return;
        }
        if (left <= Timing.loadLeadMs) {
            startServing(bid.id);
            return;
        }
        if (left <= Timing.announceMs && m_announced != bid.id) {
            m_announced = bid.id;
            emit told(QStringLiteral("Za %1 s načte Kavelin v prohlížeči stránku zboží %2 z fronty příhozů.")
                          .arg(qint64(left - Timing.loadLeadMs) / 1000)
                          .arg(queuedBidName(bid)),
                      false);
        }
        return;
    }
}

void QueueServer::startServing(quint64 id)
{
    const QueuedBid bid = *m_store->find(id);
    if (m_session->isArmed()) {
        m_store->setState(id, QueueState::Failed);
        emit told(QStringLiteral("Příhoz %1 z fronty nemohl být obsloužen: v panelu je zapnutý jiný odpočet.").arg(queuedBidName(bid)),
                  true);
        return;
    }
    m_serving = id;
    m_servedArmed = false;
    m_store->setState(id, QueueState::Checking);
    emit told(QStringLiteral("Načítám stránku zboží %1 z fronty příhozů.").arg(queuedBidName(bid)), false);
    // Armed once the bid's page has loaded. A load that was under way before (the start page at
    // start-up, a page of the user's) may still finish meanwhile: only a page of the bid's site
    // counts.
    const QString host = QUrl(bid.url).host();
    QObject::disconnect(m_pageLoaded);
    m_pageLoaded = connect(m_page, &ItemPage::loadFinished, this, [this, id, host](bool ok) {
        if (ok && QUrl(m_page->address()).host() == host)
            armServed(id);
    });
    // A page that does not finish loading is armed for anyway: the checks then say what is wrong.
    QTimer::singleShot(Timing.pageLoadMs, this, [this, id] { armServed(id); });
    m_page->navigate(bid.url);
}

void QueueServer::armServed(quint64 id)
{
    if (m_serving != id || m_servedArmed)
        return;
    const QueuedBid *found = m_store->find(id);
    if (!found)
        return;
    const QueuedBid bid = *found;
    QObject::disconnect(m_pageLoaded);
    // A countdown the user armed meanwhile is the user's: the queued bid cannot be served.
    if (m_session->isArmed()) {
        finishServing(QueueState::Failed,
                      QStringLiteral("Příhoz %1 z fronty nemohl být obsloužen: v panelu je zapnutý jiný odpočet.").arg(queuedBidName(bid)));
        return;
    }
    m_servedArmed = true;
    m_store->setPositions(id, positionProblems());
    // Armed for the queued bid as the user would arm it, its problems asked about the same way.
    ArmRequest request;
    request.address = m_page->address();
    request.title = plainTitle(m_page->title());
    request.end = fromDays(bid.end);
    request.tomorrow = std::floor(bid.end) > std::floor(m_session->now());
    request.seconds = QString::number(bid.seconds);
    request.amount = bid.amount;
    request.live = bid.live;
    request.readAt = m_session->now();
    m_arming = true;
    emit armingWanted(request);
    m_arming = false;
    if (!m_session->isArmed())
        finishServing(QueueState::Failed, QStringLiteral("Odpočet příhozu %1 z fronty se nepodařilo zapnout.").arg(queuedBidName(bid)));
}

QString QueueServer::positionProblems()
{
    // The positions the bid uses on the item page, looked up on the page in view.
    const std::unique_ptr<BidEnvironment> env = m_session->hooks().OpenBidEnvironment();
    QStringList problems;
    for (int position : {1, 2}) {
        const PositionCheck check = checkPosition(*env, position);
        if (!check.ok)
            problems.append(check.text);
    }
    return problems.join(QLatin1Char(' '));
}

void QueueServer::bidFinished(const BidResult &result)
{
    if (!m_serving || !m_servedArmed)
        return;
    const QueuedBid *bid = m_store->find(m_serving);
    const QString name = bid ? queuedBidName(*bid) : QString();
    finishServing(result.ok() ? QueueState::Done : QueueState::Failed,
                  result.ok() ? QStringLiteral("Příhoz %1 z fronty byl odeslán.").arg(name)
                              : QStringLiteral("Příhoz %1 z fronty selhal.").arg(name));
}

void QueueServer::finishServing(QueueState state, const QString &text)
{
    const quint64 id = std::exchange(m_serving, 0);
    QObject::disconnect(m_pageLoaded);
    m_servedArmed = false;
    m_store->setState(id, state);
    emit told(text, false);
}

void QueueServer::holdAwake()
{
    const bool waiting = m_store->anyPending();
    if (waiting == m_holding)
        return;
    m_holding = waiting;
    if (waiting)
        m_awake->acquire(QStringLiteral("Fronta příhozů"));
    else
        m_awake->release();
}

QString QueueServer::startText(const LoadedQueue &loaded) const
{
    const QString unsaved = QStringLiteral("Změny fronty se do souboru neukládají, aby nepřepsaly jeho obsah.");
    QStringList text;
    if (loaded.damaged) {
        text.append(loaded.keptAside.isEmpty()
                        ? QStringLiteral("Soubor fronty příhozů %1 je poškozený a nepodařilo se ho odložit. Fronta začíná prázdná. ")
                                  .arg(m_store->path())
                              + unsaved
                        : QStringLiteral("Soubor fronty příhozů byl poškozený. Byl odložen jako %1, fronta začíná prázdná.")
                              .arg(loaded.keptAside));
    }
    if (loaded.setAside > 0) {
        text.append(loaded.setAsidePath.isEmpty()
                        ? QStringLiteral("Záznamy příhozů v souboru fronty %1, které nejsou v pořádku (%2), nebyly načteny a "
                                         "nepodařilo se je odložit. Ostatní příhozy fronty platí. ")
                                  .arg(m_store->path())
                                  .arg(loaded.setAside)
                              + unsaved
                        : QStringLiteral("Záznamy příhozů v souboru fronty, které nejsou v pořádku (%1), nebyly načteny. "
                                         "Byly odloženy i s důvodem do souboru %2. Ostatní příhozy fronty platí.")
                              .arg(loaded.setAside)
                              .arg(loaded.setAsidePath));
    }
    if (loaded.missed > 0) {
        QString missed = QStringLiteral("Zatímco byl Kavelin zavřený, minul okamžik příhozů z fronty (%1), jsou označeny "
                                        "jako zmeškané:\n%2")
                             .arg(loaded.missed)
                             .arg(cutList(loaded.missedNames));
        if (loaded.missedNames.size() > listedMost)
            missed += QStringLiteral("\nVšechny jsou v okně „Fronta příhozů“.");
        text.append(missed);
    }
    if (!loaded.unknownNames.isEmpty())
        text.append(QStringLiteral("Kavelin byl ukončen během příhozu z fronty, výsledek neznámý: zkontrolujte stránku "
                                   "aukce.\n%1").arg(cutList(loaded.unknownNames)));
    return text.join(QStringLiteral("\n\n"));
}
