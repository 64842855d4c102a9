#pragma once

#include <QObject>
#include <QString>

// Keeps the computer awake and its screen on while held. The desktop implements it.
class KeepAwake : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // held() follows with whether it was taken.
    virtual void acquire(const QString &reason) = 0;
    virtual void release() = 0;

signals:
    void held(bool anyHeld);
};
