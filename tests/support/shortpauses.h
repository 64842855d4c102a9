#pragma once

#include "sniper/bidenvironment.h"

#include <memory>

// The bid's surroundings of another, with the bid's fixed pauses (those of at least cutFrom
// milliseconds) cut to a tenth: what the bid sits out for a real site's sake passes sooner,
// while its short polls and every wait for an event stay as they are. The clock runs on by what
// was cut, so the bid's own reckoning of its pauses holds.
class ShortPauses : public BidEnvironment
{
public:
    static constexpr int cutFrom = 100;
    static constexpr int divisor = 10;

    explicit ShortPauses(std::unique_ptr<BidEnvironment> inner) : m_inner(std::move(inner)) {}

    void pause(int ms) override
    {
        const int real = ms < cutFrom ? ms : ms / divisor;
        m_inner->pause(real);
        m_cut += ms - real;
    }
    qint64 clockMs() override { return m_inner->clockMs() + m_cut; }

    void setClipboard(const QString &text) override { m_inner->setClipboard(text); }
    void processEvents() override { m_inner->processEvents(); }
    void sleep(int ms) override { m_inner->sleep(ms); }
    void awaitClick() override { m_inner->awaitClick(); }
    void bringWindowForward() override { m_inner->bringWindowForward(); }
    std::optional<QPoint> screenPixel(int position) override { return m_inner->screenPixel(position); }
    bool described(int position) override { return m_inner->described(position); }
    std::optional<Aim> aim(int position) override { return m_inner->aim(position); }
    std::optional<QList<Aim>> aimAll(const QList<int> &positions) override { return m_inner->aimAll(positions); }
    std::optional<Aim> aimAgain(int position) override { return m_inner->aimAgain(position); }
    std::optional<QList<Aim>> aimAllAgain(const QList<int> &positions) override { return m_inner->aimAllAgain(positions); }
    std::optional<QString> valueAt(int position) override { return m_inner->valueAt(position); }
    int firstCovered(const QList<QPoint> &pixels) override { return m_inner->firstCovered(pixels); }
    bool hasKeyboard() override { return m_inner->hasKeyboard(); }
    void bidClicked() override { m_inner->bidClicked(); }
    bool awaitConfirmationPage(int ms) override { return m_inner->awaitConfirmationPage(ms); }
    bool pageLoading() override { return m_inner->pageLoading(); }
    bool abandoned() override { return m_inner->abandoned(); }
    std::optional<PageProof> prove() override { return m_inner->prove(); }
    std::optional<ConfirmationText> confirmationText(int position) override { return m_inner->confirmationText(position); }
    std::optional<QString> pageBox() override { return m_inner->pageBox(); }
    bool pageChanged() override { return m_inner->pageChanged(); }
    void note(const QString &event, const QJsonObject &fields = {}) override { m_inner->note(event, fields); }

private:
    std::unique_ptr<BidEnvironment> m_inner;
    qint64 m_cut = 0;
};
