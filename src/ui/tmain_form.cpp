/*
 * Builds the main window from its browser, its panel controls and a CountdownSession that runs the
 * countdown, filling in default hooks where the caller gave none. The constructor's order matters:
 * the controls exist before the session that uses the browser, and the session exists before
 * connectHandlers wires its signals to the window. Closing the window closes the session, the
 * pop-ups and the side windows, then quits the application.
 */
#include "ui/tmain_form.h"

#include "browser/browseritempage.h"
#include "browser/browserview.h"
#include "browser/siteclockmeter.h"
#include "browser/tchromium.h"
#include "desktop/sleepinhibitor.h"
#include "desktop/xtestinputsink.h"
#include "sniper/bidenvironment.h"
#include "common/siteaddresses.h"
#include "common/timeformat.h"
#include "sniper/bidrecord.h"
#include "sniper/bidsequence.h"
#include "sniper/countdown.h"
#include "sniper/positions.h"
#include "ui/thistory_form.h"
#include "ui/clicklabel.h"
#include "session/queueserver.h"
#include "ui/tradiogroup.h"
#include "ui/tvistaaltfix.h"
#include "ui/windowbidenvironment.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Panel colours: the first for the test mode (item 0), the second for the live mode.
const QColor testModeColor(255, 240, 179);
const QColor liveModeColor(218, 255, 185);

QUrl onSite(const QString &site, const QString &pathAndQuery)
{
    // A path beginning with '/' replaces the site address's own path, keeping its scheme and host.
    return QUrl(site).resolved(QUrl(pathAndQuery));
}
} // namespace

TMain_Form::TMain_Form(QWebEngineProfile *profile, TMain_FormHooks hooks, QWidget *parent)
    : QWidget(parent)
{
    // Defaults for hooks the caller left empty: settings beside the executable, input through
    // XTest, and a bid environment over this window.
    if (hooks.SettingsFolder.isEmpty())
        hooks.SettingsFolder = QCoreApplication::applicationDirPath();
    if (!hooks.OpenInput)
        hooks.OpenInput = [] { return std::make_unique<XTestInputSink>(); };
    if (!hooks.OpenBidEnvironment) {
        // It must not run before createSession, as it uses m_session, which is set there. It gets
        // the closing flag as a function, so it sees the window closing during a bid, and its
        // journal writes into the session's record.
        hooks.OpenBidEnvironment = [this] {
            auto env = std::make_unique<WindowBidEnvironment>(this, Chromium1, m_session->taughtPoints(),
                                                             [this] { return m_closing; });
            env->journal = [this](const QString &event, const QJsonObject &fields) { m_session->recordEvent(event, fields); };
            return env;
        };
    }
    createControls(profile);
    createSession(std::move(hooks));
    VistaAltFix1 = new TVistaAltFix(this);
    connectHandlers();
    nameControls();
    Chromium1->NavigateTo(Chromium1->DefaultUrl);
    Timer2->start();
    FormCreate();
}

void TMain_Form::createSession(TMain_FormHooks hooks)
{
    m_itemPage = new BrowserItemPage(Chromium1, this);
    // SiteClockMeter, unless the hooks supply a gauge.
    ClockGauge *gauge = hooks.MakeClockGauge ? hooks.MakeClockGauge(this) : new SiteClockMeter(this);
    m_session = new CountdownSession(std::move(hooks), m_itemPage, new SleepInhibitor(this), gauge, this);
    // The session reads the panel's values through this callback.
    m_session->setPanel([this] { return panelValues(); });
    // Both timers come from the session; the form keeps only their pointers.
    Timer1 = m_session->tickTimer();
    UdrzovaniSpojeni_Timer = m_session->keepAliveTimer();
}

TMain_Form::~TMain_Form()
{
    delete m_history;
    // The browser goes first, while the profile it belongs to still exists.
    delete Chromium1;
}

void TMain_Form::connectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, &TMain_Form::Button1Click);
    connect(Label3, &ClickLabel::clicked, this, &TMain_Form::Label3Click);
    connect(Label18, &ClickLabel::clicked, this, &TMain_Form::Label18Click);
    connect(Button4, &QPushButton::clicked, this, &TMain_Form::Button4Click);
    connect(Mod_RadioGroup, &TRadioGroup::clicked, this, &TMain_Form::Mod_RadioGroupClick);
    connect(Timer2, &QTimer::timeout, this, &TMain_Form::Timer2Timer);
    adress->installEventFilter(this);
    connect(Chromium1, &TChromium::OnAddressChange, this, &TMain_Form::Chromium1AddressChange);
    connect(Chromium1, &TChromium::OnBeforeBrowse, this, &TMain_Form::Chromium1BeforeBrowse);
    connect(Chromium1, &TChromium::OnKeyEvent, this, &TMain_Form::Chromium1KeyEvent);
    connect(Chromium1, &TChromium::OnBeforeContextMenu, this, &TMain_Form::Chromium1BeforeContextMenu);
    connect(Chromium1, &TChromium::OnContextMenuCommand, this, &TMain_Form::Chromium1ContextMenuCommand);
    connect(Odpocitavat_BTT, &QPushButton::clicked, this, &TMain_Form::Odpocitavat_BTTClick);
    connect(Button5, &QPushButton::clicked, this, &TMain_Form::Button5Click);
    // A box the user ticks or unticks is the user's.
    connect(Zitra_CheckBox, &QCheckBox::clicked, this, [this] { m_tomorrowTickedByProgram = false; });
    connect(m_session, &CountdownSession::stateChanged, this, &TMain_Form::showState);
    connect(m_session, &CountdownSession::timeLeft, this, [this](const QString &left) {
        GroupBox4->setTitle(QStringLiteral("Odpočítávání | Zbývá ") + left);
    });
    // bidFinished goes out before the outcome is shown, so a listener such as the queue learns the
    // result first.
    connect(m_session, &CountdownSession::finished, this, [this](const BidResult &result, bool itemBidSent) {
        emit bidFinished(result.ok());
        showOutcome(result, itemBidSent);
    });
    connect(m_session, &CountdownSession::rearmed, this, &TMain_Form::endRead);
    setUpWatch();
    setUpHistory();
    setUpVerify();
    setUpQueue();
}

void TMain_Form::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program, whatever else is open: the countdown stops,
    // a bid under way sends nothing more, pop-ups and the about window go with the window.
    m_closing = true;
    // The closing flag, set just before, is already seen by whatever closing the session runs, and
    // the bid environment reads it through its callback.
    m_session->close();
    for (BrowserView *popup : Chromium1->popups())
        popup->close();
    if (m_about)
        m_about->close();
    if (m_history)
        m_history->close();
    event->accept();
    // Quits the event loop even if other top-level windows are still open.
    QCoreApplication::quit();
}

bool TMain_Form::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the address box are taken, and a true result from adressKeyPress
    // swallows the key.
    if (watched == adress && event->type() == QEvent::KeyPress)
        return adressKeyPress(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void TMain_Form::FormCreate()
{
    // Today's date, keeping the picker's time (setDate would reset a time-only picker's time).
    doKonce_DTP->setDateTime(QDateTime(QDate::currentDate(), doKonce_DTP->time()));
}

void TMain_Form::Button1Click()
{
    // m_about may be unset, and then the button does nothing.
    if (!m_about)
        return;
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TMain_Form::Label3Click()
{
    Chromium1->NavigateTo(onSite(auctionSiteAddress(), QStringLiteral("/?logout=1")).toString());
}

void TMain_Form::Label18Click()
{
    QDesktopServices::openUrl(onSite(makerSiteAddress(), QStringLiteral("/kavelin.php")));
}

void TMain_Form::Mod_RadioGroupClick()
{
    Mod_RadioGroup->setColor(Mod_RadioGroup->ItemIndex() == 0 ? testModeColor : liveModeColor);
}

void TMain_Form::Timer2Timer()
{
    const QLocale locale = QLocale::system();
    // Timer2 refreshes the clock label in the system locale's long time format, and adjustSize
    // fits the label to the new text.
    AktulniCas_Label->setText(locale.toString(QTime::currentTime(), longTimeFormat(locale)));
    AktulniCas_Label->adjustSize();
}

bool TMain_Form::adressKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Loaded exactly as typed: no trimming, no scheme added. The Enter itself is swallowed.
    Chromium1->NavigateTo(adress->text());
    return true;
}

void TMain_Form::Chromium1AddressChange(TChromium *, const QString &url, bool mainBrowser)
{
    // A pop-up shows its address in its own title; the box is the main browser's.
    if (mainBrowser)
        adress->setText(url);
}

void TMain_Form::Chromium1BeforeBrowse(TChromium *, const QUrl &, bool, bool, bool &)
{
    // A navigation, like a key event below, is reported to the session as an echo.
    m_session->echoArrived();
}

void TMain_Form::Chromium1KeyEvent(TChromium *, QKeyEvent *, bool &)
{
    m_session->echoArrived();
}

quint64 TMain_Form::RequestPageSource()
{
    // Each request gets the next number, which the caller keeps. The answer stores the source,
    // records which request it answered and emits that number, so a listener can tell its own
    // answer from another's.
    const quint64 request = ++m_sourceRequests;
    Chromium1->RequestSource([this, request](const QString &source) {
        PageSource = source;
        m_lastSourceArrival = request;
        emit pageSourceArrived(request);
    });
    return request;
}
