#pragma once

#include "session/keepawake.h"

// Keeping awake played by the test: held or not as the test says, and whether it is held now.
class FakeKeepAwake : public KeepAwake
{
public:
    using KeepAwake::KeepAwake;

    bool takes = true;
    bool holding = false;
    QString reason;

    void acquire(const QString &why) override
    {
        reason = why;
        holding = takes;
        emit held(takes);
    }
    void release() override { holding = false; }
};
