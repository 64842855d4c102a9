#pragma once

#include "sniper/siteclock.h"

#include <QObject>
#include <QUrl>

#include <optional>

// Measures how far a site's clock is from the computer's. The browser implements it.
class ClockGauge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts a measurement of the site at url; a running one is dropped and tells nothing.
    virtual void measure(const QUrl &url) = 0;

signals:
    // The offset; nothing when the measurement did not complete.
    void measured(std::optional<ClockOffset> offset);
};
