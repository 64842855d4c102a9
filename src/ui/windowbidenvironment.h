#pragma once

#include "sniper/bidenvironment.h"
#include "sniper/pagelookup.h"
#include "sniper/positions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class TChromium;
class XWindowStack;

// The bid's surroundings in the running program: the main window, its browser and the X
// server, with the taught positions as the countdown read them when it was armed.
class WindowBidEnvironment : public QObject, public BidEnvironment
{
public:
    WindowBidEnvironment(QWidget *window, TChromium *browser, const TaughtPoints &points,
                         std::function<bool()> abandoned);
    ~WindowBidEnvironment() override;

    void setClipboard(const QString &text) override;
    void processEvents() override;
    void sleep(int ms) override;
    void pause(int ms) override;
    void awaitClick() override;
    void bringWindowForward() override;
    std::optional<QPoint> screenPixel(int position) override;
    bool described(int position) override;
    std::optional<Aim> aim(int position) override;
    std::optional<QList<Aim>> aimAll(const QList<int> &positions) override;
    std::optional<Aim> aimAgain(int position) override;
    std::optional<QList<Aim>> aimAllAgain(const QList<int> &positions) override;
    std::optional<QString> valueAt(int position) override;
    std::optional<PageProof> prove() override;
    std::optional<ConfirmationText> confirmationText(int position) override;
    std::optional<QString> pageBox() override { return m_box; }
    int firstCovered(const QList<QPoint> &pixels) override;
    bool hasKeyboard() override;
    void bidClicked() override;
    bool awaitConfirmationPage(int ms) override;
    bool pageLoading() override;
    bool pageChanged() override;
    bool abandoned() override;
    qint64 clockMs() override;
    void note(const QString &event, const QJsonObject &fields) override;

    // Where the bid's steps go: the record of the arming.
    std::function<void(const QString &, const QJsonObject &)> journal;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const TaughtPoint &taught(int position);
    // The taught view point in the page's CSS pixels, or the screen pixel mapped into the view.
    QPointF cssPoint(int position);
    // A point of the page's view, in CSS pixels, on the screen.
    QPoint screenOf(QPointF css);
    std::optional<Aim> aimAtPoint(int position);
    std::optional<QList<Aim>> lookUp(const QList<int> &positions);
    Aim aimFrom(const Placement &placement);
    ProofSource proofSource(int position);

    QPointer<QWidget> m_window;
    QPointer<TChromium> m_browser;
    TaughtPoints m_points;
    std::function<bool()> m_abandoned;
    std::unique_ptr<XWindowStack> m_stack;
    std::optional<QString> m_box;
    QElapsedTimer m_clock;
    int m_releases = 0;
    bool m_watchingLoads = false;
    bool m_loadStarted = false;
    bool m_loadFinished = false;
    bool m_loadFailed = false;
};
