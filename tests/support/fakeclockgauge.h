#pragma once

#include "session/clockgauge.h"

#include <QList>

// The site clock's measurement played by the test: what is measured is written down, and the
// test says what the measurement found.
class FakeClockGauge : public ClockGauge
{
public:
    QList<QUrl> measuring;

    void measure(const QUrl &url) override { measuring.append(url); }
    void answer(std::optional<ClockOffset> offset) { emit measured(offset); }
};
