#include "ui/windowbidenvironment.h"

#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/pageprobe.h"
#include "browser/tchromium.h"
#include "desktop/xwindowstack.h"
#include "sniper/pagelookup.h"
#include "ui/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace {

// How long the window may take to come forward, and the keyboard to follow a click.
constexpr int forwardWaitMs = 1000;
constexpr int keyboardWaitMs = 500;
constexpr int clickWaitMs = 500;

// How often a wait looks at what it waits for when no event says so.
constexpr int lookEveryMs = 2;

// Serves events until done() or ms have passed, done() looked at after every event and at least
// every 2 ms. The thread waits for events rather than sleeping: the browser's work on the main
// thread (the keys, the form's navigation) goes on the moment it comes, not at the next pass.
template<typename Done>
bool waitUntil(int ms, Done done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    if (done())
        return true;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.start(lookEveryMs);
    while (!done()) {
        const qint64 left = ms - elapsed.elapsed();
        if (left <= 0)
            return false;
        if (left < lookEveryMs)
            look.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

WindowBidEnvironment::WindowBidEnvironment(QWidget *window, TChromium *browser, const TaughtPoints &points,
                                           std::function<bool()> abandoned)
    : m_window(window)
    , m_browser(browser)
    , m_points(points)
    , m_abandoned(std::move(abandoned))
    , m_stack(std::make_unique<XWindowStack>())
{
    m_clock.start();
    qApp->installEventFilter(this);
    connect(browser->mainPage(), &QWebEnginePage::loadStarted, this, [this] {
        if (m_watchingLoads) {
            m_loadStarted = true;
            m_loadFinished = false;
            m_loadFailed = false;
        }
    });
    // A box of the page holds the page until the user answers it; the bid ends as it opens.
    connect(browser->mainPage(), &BrowserPage::boxOpened, this, [this](const QString &text) {
        if (!m_box)
            m_box = text.left(300);
    });
    connect(browser->mainPage(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (m_watchingLoads && m_loadStarted) {
            m_loadFinished = ok;
            m_loadFailed = !ok;
        }
    });
}

WindowBidEnvironment::~WindowBidEnvironment()
{
    qApp->removeEventFilter(this);
}

bool WindowBidEnvironment::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse button releases that the window system delivers to the program's windows.
    if (event->type() == QEvent::MouseButtonRelease && event->spontaneous() && watched->isWindowType())
        ++m_releases;
    return false;
}

void WindowBidEnvironment::setClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void WindowBidEnvironment::processEvents()
{
    QCoreApplication::processEvents();
}

void WindowBidEnvironment::sleep(int ms)
{
    // Between two rounds of the key-echo wait the browser goes on: the echo comes through it.
    waitUntil(ms, [] { return false; });
}

void WindowBidEnvironment::pause(int ms)
{
    // The browser has to go on working meanwhile (the confirmation page loads in this time),
    // which it cannot do while the thread sleeps.
    waitUntil(ms, [] { return false; });
}

void WindowBidEnvironment::awaitClick()
{
    // The point may lie outside the program, whose windows then never see the click.
    waitUntil(clickWaitMs, [this] { return m_releases > 0; });
    m_releases = 0;
}

void WindowBidEnvironment::bringWindowForward()
{
    if (!m_window)
        return;
    // A box or a menu left open would hold the input back from the window.
    closeProgramDialogs();
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    waitUntil(forwardWaitMs, [this] { return !m_window || m_window->isActiveWindow(); });
}

const TaughtPoint &WindowBidEnvironment::taught(int position)
{
    return m_points.at(position);
}

std::optional<QPoint> WindowBidEnvironment::screenPixel(int position)
{
    const TaughtPoint &point = taught(position);
    if (!point.taught)
        return std::nullopt;
    if (!point.place || !m_browser)
        return QPoint(point.screen.x, point.screen.y);
    // Where the view stands on the screen now, so that a moved window takes the input along.
    BrowserView *view = m_browser->view();
    const QPoint global = view->mapToGlobal(point.place->viewPoint);
    const qreal ratio = view->devicePixelRatioF();
    return QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));
}

QPointF WindowBidEnvironment::cssPoint(int position)
{
    const TaughtPoint &point = taught(position);
    BrowserView *view = m_browser->view();
    QPointF inView;
    if (point.place) {
        inView = point.place->viewPoint;
    } else {
        const qreal ratio = view->devicePixelRatioF();
        inView = view->mapFromGlobal(QPointF(point.screen.x / ratio, point.screen.y / ratio));
    }
    return inView / m_browser->mainPage()->zoomFactor();
}

QPoint WindowBidEnvironment::screenOf(QPointF css)
{
    BrowserView *view = m_browser->view();
    const QPointF inView = css * m_browser->mainPage()->zoomFactor();
    const QPointF global = view->mapToGlobal(inView);
    const qreal ratio = view->devicePixelRatioF();
    return QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));
}

bool WindowBidEnvironment::described(int position)
{
    return hasDescription(taught(position).element);
}

std::optional<Aim> WindowBidEnvironment::aim(int position)
{
    if (!m_browser)
        return std::nullopt;
    if (!described(position))
        return aimAtPoint(position);
    const std::optional<QList<Aim>> aims = lookUp({position});
    return aims ? std::optional<Aim>(aims->first()) : std::nullopt;
}

std::optional<QList<Aim>> WindowBidEnvironment::aimAll(const QList<int> &positions)
{
    if (!m_browser)
        return std::nullopt;
    for (int position : positions) {
        if (!described(position))
            return BidEnvironment::aimAll(positions);
    }
    return lookUp(positions);
}

std::optional<Aim> WindowBidEnvironment::aimAgain(int position)
{
    // The element found before, where it stands now: one trip to the page. Gone from the page
    // (a script drew the form anew), it is looked up again.
    if (!m_browser || !described(position))
        return aim(position);
    const std::optional<QVariant> answer = PageProbe(m_browser->mainPage()).run(placeScript({{-1, -1, position, false}}));
    if (!answer)
        return std::nullopt;
    const std::optional<Placement> placement = placementsFrom(*answer).value(0);
    if (!placement)
        return aim(position);
    return aimFrom(*placement);
}

std::optional<QList<Aim>> WindowBidEnvironment::aimAllAgain(const QList<int> &positions)
{
    // The elements found before, where they stand now, in one trip; the bid button noted again
    // as the one clicked. One of them gone from the page, all are looked up again.
    if (!m_browser)
        return std::nullopt;
    QList<PlaceRequest> again;
    for (int position : positions) {
        if (!described(position))
            return BidEnvironment::aimAllAgain(positions);
        again.append({-1, -1, position, position == 2});
    }
    const std::optional<QVariant> answer = PageProbe(m_browser->mainPage()).run(placeScript(again));
    if (!answer)
        return std::nullopt;
    const QList<std::optional<Placement>> placements = placementsFrom(*answer);
    QList<Aim> aims;
    for (const std::optional<Placement> &placement : placements) {
        if (!placement)
            return lookUp(positions);
        aims.append(aimFrom(*placement));
    }
    if (aims.size() != positions.size())
        return lookUp(positions);
    return aims;
}

std::optional<Aim> WindowBidEnvironment::aimAtPoint(int position)
{
    // Taught before elements were described: the page is scrolled back to where the point was
    // taught, and what lies there is what the bid acts on.
    const QPointF at = cssPoint(position);
    const TaughtPoint &point = taught(position);
    const std::optional<QPoint> scroll = point.place ? std::optional<QPoint>(point.place->scroll) : std::nullopt;
    const std::optional<QVariant> answer = PageProbe(m_browser->mainPage()).run(elementAtScript(at.x(), at.y(), scroll));
    const std::optional<QPoint> pixel = screenPixel(position);
    if (!answer || !pixel)
        return std::nullopt;
    Aim aim;
    aim.target = pageTargetFrom(*answer);
    aim.pixel = *pixel;
    return aim;
}

Aim WindowBidEnvironment::aimFrom(const Placement &placement)
{
    Aim aim;
    aim.target = placement.target;
    aim.pixel = screenOf(placement.rect.center());
    if (!placement.covering.isEmpty()) {
        aim.status = Aim::Status::Covered;
        aim.detail = describeTarget(placement.covering);
    }
    return aim;
}

std::optional<QList<Aim>> WindowBidEnvironment::lookUp(const QList<int> &positions)
{
    // Every taught element is looked up in one trip to the page; the field of position 1 beside
    // any button, since of two equal buttons the one in the field's form is the one.
    QList<int> wanted = positions;
    if (!wanted.contains(1) && described(1))
        wanted.prepend(1);
    QList<PageElement> elements;
    for (int position : std::as_const(wanted))
        elements.append(taught(position).element);
    const PageProbe probe(m_browser->mainPage());
    const std::optional<QVariant> answer =
        probe.run(lookupScript(elements, cssPoint(positions.first()), positions.contains(3)));
    if (!answer)
        return std::nullopt;
    const LookupAnswer found = lookupAnswerFrom(*answer);
    if (found.candidates.size() != wanted.size())
        return std::nullopt;
    int form = -1;
    if (const qsizetype field = wanted.indexOf(1); field >= 0) {
        const ElementMatch match = matchElement(elements.at(field), found.candidates.at(field));
        if (match.kind == ElementMatch::Kind::Found)
            form = found.candidates.at(field).at(match.index).form;
    }
    QList<Aim> aims;
    QList<PlaceRequest> toPlace;
    for (int position : positions) {
        const int list = int(wanted.indexOf(position));
        const ElementMatch match = matchElement(elements.at(list), found.candidates.at(list), position == 1 ? -1 : form);
        Aim aim;
        if (match.kind == ElementMatch::Kind::Found) {
            toPlace.append({list, match.index, position, position == 2});
        } else {
            aim.status = match.kind == ElementMatch::Kind::Missing ? Aim::Status::Missing : Aim::Status::Ambiguous;
            aim.detail = describeTarget(found.atPoint);
            aim.tied = match.tied;
        }
        aims.append(aim);
    }
    if (toPlace.isEmpty())
        return aims;
    const std::optional<QVariant> placed = probe.run(placeScript(toPlace));
    if (!placed)
        return std::nullopt;
    const QList<std::optional<Placement>> placements = placementsFrom(*placed);
    for (qsizetype i = 0, next = 0; i < aims.size(); ++i) {
        if (aims[i].status != Aim::Status::Found)
            continue;
        const std::optional<Placement> placement = placements.value(next++);
        if (!placement)
            return std::nullopt;
        aims[i] = aimFrom(*placement);
    }
    return aims;
}

std::optional<QString> WindowBidEnvironment::valueAt(int position)
{
    if (!m_browser)
        return std::nullopt;
    QString script;
    if (described(position)) {
        script = foundValueScript(position);
    } else {
        const QPointF at = cssPoint(position);
        script = valueAtScript(at.x(), at.y());
    }
    const std::optional<QVariant> answer = PageProbe(m_browser->mainPage()).run(script);
    if (!answer)
        return std::nullopt;
    return answer->toString();
}

ProofSource WindowBidEnvironment::proofSource(int position)
{
    // A described position is the element its last look found; another what lies at its point.
    return described(position) ? ProofSource{true, {}} : ProofSource{false, cssPoint(position)};
}

std::optional<PageProof> WindowBidEnvironment::prove()
{
    if (!m_browser)
        return std::nullopt;
    const std::optional<QVariant> answer =
        PageProbe(m_browser->mainPage()).run(proofScript(proofSource(1), proofSource(2)));
    if (!answer || !answer->isValid())
        return std::nullopt;
    return proofFrom(*answer);
}

std::optional<ConfirmationText> WindowBidEnvironment::confirmationText(int position)
{
    if (!m_browser)
        return std::nullopt;
    const std::optional<QVariant> answer = PageProbe(m_browser->mainPage()).run(confirmationTextScript(proofSource(position)));
    if (!answer || !answer->isValid() || answer->isNull())
        return std::nullopt;
    return confirmationTextFrom(*answer);
}

int WindowBidEnvironment::firstCovered(const QList<QPoint> &pixels)
{
    const quint64 ours = m_window ? m_stack->topLevelOf(m_window->winId()) : 0;
    return firstCoveredPoint(m_stack->topLevels(), ours, pixels);
}

bool WindowBidEnvironment::hasKeyboard()
{
    if (!m_window)
        return false;
    const quint64 ours = m_stack->topLevelOf(m_window->winId());
    return ours != 0 && waitUntil(keyboardWaitMs, [this, ours] { return m_stack->focusTopLevel() == ours; });
}

void WindowBidEnvironment::bidClicked()
{
    m_watchingLoads = true;
    m_loadStarted = false;
    m_loadFinished = false;
    m_loadFailed = false;
}

bool WindowBidEnvironment::awaitConfirmationPage(int ms)
{
    return waitUntil(ms, [this] { return m_loadFinished; });
}

bool WindowBidEnvironment::pageLoading()
{
    return m_watchingLoads && m_loadStarted && !m_loadFinished && !m_loadFailed;
}

bool WindowBidEnvironment::pageChanged()
{
    return m_watchingLoads && m_loadStarted;
}

bool WindowBidEnvironment::abandoned()
{
    return !m_window || !m_browser || (m_abandoned && m_abandoned());
}

qint64 WindowBidEnvironment::clockMs()
{
    return m_clock.elapsed();
}

void WindowBidEnvironment::note(const QString &event, const QJsonObject &fields)
{
    if (journal)
        journal(event, fields);
}
