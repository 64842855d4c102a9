#pragma once

#include "session/clockgauge.h"

#include <QList>

// The site clock's measurement played by the test: what is measured is written down, and the
// test says what the measurement found; unless it is to wait for that, the site's clock is the
// computer's.
class FakeClockGauge : public ClockGauge
{
public:
    QList<QUrl> measuring;
    bool waitsForAnswer = false;

    void measure(const QUrl &url) override
    {
        measuring.append(url);
        if (!waitsForAnswer)
            emit measured(ClockOffset{0, 5, 0});
    }
    void answer(std::optional<ClockOffset> offset) { emit measured(offset); }
};
