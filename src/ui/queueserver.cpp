/*
 * Serves a queue of bids, kept in a QueueStore, through the main window's one countdown panel. add
 * checks the panel's values and the page in view and hands a new bid to the store; serve runs
 * every second and after each store change, looks at the first Waiting bid, and makes it the
 * served one once its moment is within the load lead. startServing loads its item page, armServed
 * fills the panel with the bid's values and arms the countdown, and the panel's outcome, a stopped
 * countdown or a late outcome closes it through finishServing. m_serving, m_servedArmed and
 * m_arming carry that progress between calls.
 */
#include "ui/queueserver.h"

#include "browser/browserpage.h"
#include "browser/tchromium.h"
#include "desktop/alerts.h"
#include "desktop/sleepinhibitor.h"
#include "sniper/bidamount.h"
#include "sniper/bidenvironment.h"
#include "sniper/bidoutcome.h"
#include "sniper/countdown.h"
#include "sniper/listcut.h"
#include "sniper/positioncheck.h"
#include "ui/messages.h"
#include "ui/queuestore.h"
#include "ui/tmain_form.h"
#include "ui/tqueue_form.h"
#include "ui/tradiogroup.h"

#include <QCheckBox>
#include <QDir>
#include <QStandardPaths>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <cmath>

namespace {
// Times here are day counts held in doubles, and msBetween turns their difference into
// milliseconds: a 'to' 0.001 day after 'from' gives 86 400 ms, and an earlier 'to' gives a
// negative number.
constexpr double msPerDay = 86400000.0;
// A bid that has not told its outcome this long after its moment (and whose countdown is off)
// is taken as failed, so that the queue goes on.
constexpr double outcomeLateMs = 120000;

double msBetween(double from, double to)
{
    return (to - from) * msPerDay;
}
} // namespace

QueueServer::QueueServer(TMain_Form *form, const QString &path)
    : QObject(form)
    , m_form(form)
    , m_store(new QueueStore(path, this))
    , m_inhibitor(new SleepInhibitor(this))
    , m_tick(new QTimer(this))
{
    // Under the countdown, below keeping watch and the history.
    QWidget *content = form->GroupBox4->parentWidget();
    // At least 800 pixels tall, so that both buttons placed below fit; the lower one ends at 763 +
    // 25 = 788.
    content->setFixedHeight(qMax(content->height(), 800));
    Pridat_BTT = new QPushButton(QStringLiteral("Přidat do fronty"), content);
    Pridat_BTT->setGeometry(16, 733, 225, 25);
    Fronta_BTT = new QPushButton(QStringLiteral("Fronta příhozů"), content);
    Fronta_BTT->setGeometry(16, 763, 225, 25);
    connect(Pridat_BTT, &QPushButton::clicked, this, &QueueServer::add);
    connect(Fronta_BTT, &QPushButton::clicked, this, &QueueServer::showQueue);
    connect(form, &TMain_Form::bidFinished, this, &QueueServer::panelBidFinished);
    connect(m_store, &QueueStore::notSaved, this, [this](const QString &file) {
        tell(QStringLiteral("Frontu příhozů se nepodařilo uložit do souboru %1.").arg(file), true);
    });

    // The store is loaded at once, with the session's time and the wall clock; what it reports is
    // shown by a zero-delay timer, with the result copied into the lambda, so the box appears only
    // once the event loop runs.
    const LoadedQueue loaded = m_store->load(form->session()->now(), QDateTime::currentDateTime());
    if (loaded.missed > 0 || loaded.damaged || loaded.setAside > 0)
        QTimer::singleShot(0, this, [this, loaded] { tellAtStart(loaded); });

    // Queued, so that a change made during serve, such as a state it sets, leads to a fresh pass
    // after it returns rather than a nested one.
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

void QueueServer::add()
{
    const QString page = m_form->Chromium1->CurrentUrl();
    if (!queueAddressProblem(page).isEmpty()) {
        showMessage(QStringLiteral("V prohlížeči není otevřena stránka zboží. Příhoz nebyl zařazen do fronty."), m_form);
        return;
    }
    // The checks run in order, and the first that fails is shown and ends the add: page address,
    // seconds, amount, spacing from the armed panel countdown, and last whatever the store itself
    // refuses.
    const std::optional<qint32> seconds = armingSeconds(m_form->Sekund1_Edit->text());
    if (!seconds) {
        showMessage(QStringLiteral("Počet sekund musí být celé číslo od %1 do %2. Příhoz nebyl zařazen do fronty.")
                        .arg(fewestSeconds)
                        .arg(mostSeconds),
                    m_form);
        return;
    }
    const std::optional<QString> amount = positiveAmount(m_form->castka1_edit->text());
    if (!amount) {
        showMessage(failureReason({BidFailure::BadAmount, 0, m_form->castka1_edit->text()})
                        + QStringLiteral(" Příhoz nebyl zařazen do fronty."),
                    m_form);
        return;
    }
    const double now = m_form->session()->now();
    QueuedBid bid;
    bid.url = page;
    bid.title = queueTitle(m_form->Chromium1->page()->title());
    bid.end = queuedEnd(now, toDays(m_form->doKonce_DTP->dateTime()), m_form->Zitra_CheckBox->isChecked());
    bid.seconds = *seconds;
    bid.amount = *amount;
    bid.live = m_form->Mod_RadioGroup->ItemIndex() == 1;
    // The panel's own countdown, armed by the user, keeps its distance too.
    if (m_form->session()->isArmed() && !m_serving
        && std::abs(msBetween(m_form->session()->target(), queuedMoment(bid))) < queueSpacingSeconds * 1000.0) {
        // Reached only while no queued bid is served; during serving, the armed countdown is that
        // bid's own, so this check is left out.
        showMessage(QStringLiteral("Okamžik příhozu leží méně než %1 s od okamžiku zapnutého odpočtu. "
                                   "Příhoz nebyl zařazen do fronty.")
                        .arg(queueSpacingSeconds),
                    m_form);
        return;
    }
    // Position problems do not refuse the bid: they are stored with it and reported with an alert.
    bid.positions = positionProblems();
    const QString refused = m_store->add(bid, now);
    if (!refused.isEmpty()) {
        showMessage(refused, m_form);
        return;
    }
    if (bid.positions.isEmpty())
        tell(QStringLiteral("Příhoz %1 byl zařazen do fronty.").arg(queuedBidName(bid)), false);
    else
        tell(QStringLiteral("Příhoz %1 byl zařazen do fronty, ale na jeho stránce: %2").arg(queuedBidName(bid), bid.positions),
             true);
}

void QueueServer::showQueue()
{
    // m_window is a QPointer, so a window that has been deleted reads as null here and a new one
    // is made.
    if (!m_window)
        m_window = new TQueue_Form(m_store, m_form->session()->hooks().Now, m_form);
    m_window->refresh();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool QueueServer::allowsPanelMoment(double moment)
{
    // The bid being served arms the panel for itself.
    if (m_arming)
        return true;
    // A non-negative result is the index in bids() of the clashing bid that the message names.
    const int other = conflictingBid(m_store->bids(), moment, m_serving);
    if (other >= 0) {
        showMessage(QStringLiteral("Okamžik příhozu leží méně než %1 s od okamžiku příhozu %2 ve frontě. Odpočet nebyl zapnut.")
                        .arg(queueSpacingSeconds)
                        .arg(queuedBidName(m_store->bids()[other])),
                    m_form);
        return false;
    }
    // The queue serves its bids through the panel's countdown: while the user's is on, a queued
    // bid that comes first cannot be served.
    for (const QueuedBid &bid : m_store->bids()) {
        // Only the first Waiting bid found with an earlier moment is asked about, and the user's
        // answer is returned at once.
        if (bid.state == QueueState::Waiting && queuedMoment(bid) < moment)
            return askYesNo(QStringLiteral("Před okamžikem tohoto odpočtu čeká ve frontě příhoz %1. Dokud je odpočet "
                                           "zapnutý, fronta ho nemůže obsloužit a příhoz selže.\n\nPřesto zapnout odpočet?")
                                .arg(queuedBidName(bid)),
                            m_form);
    }
    return true;
}

void QueueServer::serve()
{
    // Runs before the arming check, so that keeping awake follows the store even while the panel
    // is being armed.
    holdAwake();
    // Arming asks questions in boxes of its own; meanwhile the countdown is neither on nor off.
    if (m_arming)
        return;
    const double now = m_form->session()->now();
    if (m_serving) {
        const QueuedBid *bid = m_store->find(m_serving);
        if (!bid) {
            // Removed by the user while being served: the countdown armed for it goes too.
            if (m_servedArmed && m_form->session()->isArmed())
                m_form->Odpocitavat_BTTClick();
            m_serving = 0;
            tell(QStringLiteral("Příhoz byl odebrán z fronty."), false);
            return;
        }
        // Until armServed has run for it, the bid's page is still loading and there is nothing to
        // watch.
        if (!m_servedArmed)
            return;
        // Keeping watch arms the countdown again when the auction is extended; the queue follows.
        if (m_form->session()->isArmed()) {
            const double panelEnd = queuedEnd(now, toDays(m_form->doKonce_DTP->dateTime()),
                                              m_form->Zitra_CheckBox->isChecked());
            // A difference of a millisecond or more moves the stored end to the panel's; the
            // store's change brings another pass, which then goes on with the new moment.
            if (std::abs(msBetween(panelEnd, bid->end)) >= 1) {
                m_store->setEnd(m_serving, panelEnd);
                return;
            }
        }
        // The countdown's moment, not the queued one, tells whether it has fired: aimed by the
        // site's clock, it may come before the queued moment by the computer's.
        const double left = msBetween(now, queuedMoment(*bid));
        // Checking turns into Bidding once the countdown's target is no longer later than now. A
        // Bidding bid whose countdown is off fails only after outcomeLateMs: with a moment of
        // 12:00:00 it still stands at 12:01:59 (left = -119 000 ms) and fails at 12:02:01 (left =
        // -121 000 ms).
        if (bid->state == QueueState::Checking && !isLaterThan(m_form->session()->target(), now))
            m_store->setState(m_serving, QueueState::Bidding);
        else if (bid->state == QueueState::Checking && !m_form->session()->isArmed())
            finishServing(QueueState::Failed, QStringLiteral("Odpočet příhozu %1 z fronty byl zastaven.").arg(queuedBidName(*bid)));
        else if (bid->state == QueueState::Bidding && !m_form->session()->isArmed() && left < -outcomeLateMs)
            finishServing(QueueState::Failed, QStringLiteral("Příhoz %1 z fronty neskončil.").arg(queuedBidName(*bid)));
        return;
    }
    // Every branch taken for a Waiting bid returns, so each pass looks only at the first Waiting
    // bid in the store's order; bids in other states are passed over.
    for (const QueuedBid &bid : m_store->bids()) {
        if (bid.state != QueueState::Waiting)
            continue;
        const double left = msBetween(now, queuedMoment(bid));
        // A moment that has passed without serving marks the bid Missed, with an alert.
        if (left <= 0) {
            m_store->setState(bid.id, QueueState::Missed);
            tell(QStringLiteral("Okamžik příhozu %1 z fronty minul, příhoz je zmeškaný.").arg(queuedBidName(bid)), true);
            return;
        }
        // With the default timings, the user is told from 150 s before the moment and the page is
        // loaded 100 s before it.
        if (left <= Timing.loadLeadMs) {
            startServing(bid.id);
            return;
        }
        if (left <= Timing.announceMs && m_announced != bid.id) {
            m_announced = bid.id;
            // The seconds until loading, truncated: left = 140 500 ms gives (140 500 - 100 000) /
            // 1000 = 40 s. m_announced keeps it to one notice per bid.
            tell(QStringLiteral("Za %1 s načte Kavelin v prohlížeči stránku zboží %2 z fronty příhozů.")
                     .arg(qint64(left - Timing.loadLeadMs) / 1000)
                     .arg(queuedBidName(bid)),
                 false);
        }
        return;
    }
}

void QueueServer::startServing(quint64 id)
{
    // A copy, since later store calls may change the stored entry; the find result is dereferenced
    // unchecked, so id must name a bid in the store.
    const QueuedBid bid = *m_store->find(id);
    // Serving starts only when m_serving is 0, so an armed countdown here is the user's own, and
    // the queued bid fails at once.
    if (m_form->session()->isArmed()) {
        m_store->setState(id, QueueState::Failed);
        tell(QStringLiteral("Příhoz %1 z fronty nemohl být obsloužen: v panelu je zapnutý jiný odpočet.").arg(queuedBidName(bid)),
             true);
        return;
    }
    m_serving = id;
    m_servedArmed = false;
    m_store->setState(id, QueueState::Checking);
    tell(QStringLiteral("Načítám stránku zboží %1 z fronty příhozů.").arg(queuedBidName(bid)), false);
    // Armed once the bid's page has loaded. A load that was under way before (the start page at
    // start-up, a page of the user's) may still finish meanwhile: only a page of the bid's site
    // counts.
    QWebEnginePage *page = m_form->Chromium1->page();
    const QString host = QUrl(bid.url).host();
    // Any connection left from an earlier served bid is dropped, so that only one load handler is
    // live.
    QObject::disconnect(m_pageLoaded);
    m_pageLoaded = connect(page, &QWebEnginePage::loadFinished, this, [this, id, page, host](bool ok) {
        if (ok && page->url().host() == host)
            armServed(id);
    });
    // A page that does not finish loading is armed for anyway: the checks then say what is wrong.
    QTimer::singleShot(Timing.pageLoadMs, this, [this, id] { armServed(id); });
    m_form->Chromium1->NavigateTo(bid.url);
}

void QueueServer::armServed(quint64 id)
{
    // Whichever comes first, the load handler or the timeout, does the arming. The other, or a
    // call for a bid no longer served, finds m_serving changed or m_servedArmed set and returns.
    if (m_serving != id || m_servedArmed)
        return;
    const QueuedBid *found = m_store->find(id);
    if (!found)
        return;
    const QueuedBid bid = *found;
    QObject::disconnect(m_pageLoaded);
    m_servedArmed = true;
    m_store->setPositions(id, positionProblems());
    // The panel shows the queued bid, and its countdown is armed as the user would arm it.
    const double now = m_form->session()->now();
    m_form->doKonce_DTP->setDateTime(fromDays(bid.end));
    // Ticked when the bid's end falls on a later day than now: an end of 10.25 and a now of 9.9
    // floor to 10 and 9.
    m_form->Zitra_CheckBox->setChecked(std::floor(bid.end) > std::floor(now));
    m_form->Sekund1_Edit->setText(QString::number(bid.seconds));
    m_form->castka1_edit->setText(bid.amount);
    m_form->Mod_RadioGroup->setItemIndex(bid.live ? 1 : 0);
    m_form->Mod_RadioGroupClick();
    // m_arming lets allowsPanelMoment pass this arming, and makes serve return at once while the
    // arming's own boxes are open.
    m_arming = true;
    m_form->Odpocitavat_BTTClick();
    m_arming = false;
    // A countdown still off after the click means the arming did not take, and the bid fails.
    if (!m_form->session()->isArmed())
        finishServing(QueueState::Failed, QStringLiteral("Odpočet příhozu %1 z fronty se nepodařilo zapnout.").arg(queuedBidName(bid)));
}

QString QueueServer::positionProblems()
{
    // The positions the bid uses on the item page, looked up on the page in view.
    const std::unique_ptr<BidEnvironment> env = m_form->session()->hooks().OpenBidEnvironment();
    QStringList problems;
    // Both positions are checked, and each failing one adds its text, joined by spaces; an empty
    // result means both were found.
    for (int position : {1, 2}) {
        const PositionCheck check = checkPosition(*env, position);
        if (!check.ok)
            problems.append(check.text);
    }
    return problems.join(QLatin1Char(' '));
}

void QueueServer::panelBidFinished(bool ok)
{
    // Only a countdown the queue itself armed counts; outcomes of the user's own countdowns are
    // left alone, and a bid removed meanwhile gives an empty name.
    if (!m_serving || !m_servedArmed)
        return;
    const QueuedBid *bid = m_store->find(m_serving);
    const QString name = bid ? queuedBidName(*bid) : QString();
    finishServing(ok ? QueueState::Done : QueueState::Failed,
                  ok ? QStringLiteral("Příhoz %1 z fronty byl odeslán.").arg(name)
                     : QStringLiteral("Příhoz %1 z fronty selhal.").arg(name));
}

void QueueServer::finishServing(QueueState state, const QString &text)
{
    // m_serving is cleared before the store is told, so the pass that the change brings looks for
    // the next Waiting bid.
    const quint64 id = std::exchange(m_serving, 0);
    QObject::disconnect(m_pageLoaded);
    m_servedArmed = false;
    m_store->setState(id, state);
    tell(text, false);
}

void QueueServer::holdAwake()
{
    const bool waiting = m_store->anyPending();
    // Acquires or releases only when it changes whether any bid is pending, so the inhibitor is
    // not called every second.
    if (waiting == m_holding)
        return;
    m_holding = waiting;
    if (waiting)
        m_inhibitor->acquire(QStringLiteral("Fronta příhozů"));
    else
        m_inhibitor->release();
}

void QueueServer::tellAtStart(const LoadedQueue &loaded)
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
        // When there are more names than listedMost, the user is pointed to the queue window for
        // the full list.
        if (loaded.missedNames.size() > listedMost)
            missed += QStringLiteral("\nVšechny jsou v okně „Fronta příhozů“.");
        text.append(missed);
    }
    // The paragraphs that apply go into one box, separated by blank lines.
    showMessage(text.join(QStringLiteral("\n\n")), m_form);
}

void QueueServer::tell(const QString &text, bool alert)
{
    // The label always shows the latest message; alert also notifies the user.
    m_form->Hlidani_Label->setText(text);
    if (alert)
        alertUser(m_form, QStringLiteral("Kavelin"), text);
}
