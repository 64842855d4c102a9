#pragma once

#include "fakebidenvironment.h"
#include "fakeclockgauge.h"
#include "fakeitempage.h"
#include "fakekeepawake.h"
#include "recordinginputsink.h"
#include "session/countdownsession.h"
#include "sniper/positions.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

// A countdown against a fake page, a fake clock (now, which the test moves), fake input and a
// bid environment whose checks hold unless setUp says otherwise; the three positions are taught
// in a settings file of its own, and every step of a bid goes to log, the input among them
// ("move 100,200"). The input refuses the call inputFailsOn names.
struct SessionRig
{
    QTemporaryDir dir;
    double now = 0;
    QStringList log;
    QString inputFailsOn;
    std::function<void(FakeBidEnvironment &)> setUp;
    FakeItemPage *page = new FakeItemPage;
    FakeKeepAwake *awake = new FakeKeepAwake;
    FakeClockGauge *gauge = new FakeClockGauge;
    std::unique_ptr<CountdownSession> session;

    explicit SessionRig(double startAt)
        : now(startAt)
    {
        SessionHooks hooks;
        hooks.SettingsFolder = dir.path();
        hooks.RecordsFolder = dir.filePath(QStringLiteral("prihozy"));
        hooks.Now = [this] { return now; };
        hooks.OpenInput = [this] {
            auto input = std::make_unique<RecordingInputSink>();
            input->failOn = inputFailsOn;
            input->afterEvent = [this](const QString &event) { log.append(event); };
            return std::unique_ptr<InputSink>(std::move(input));
        };
        hooks.OpenBidEnvironment = [this] {
            auto env = std::make_unique<FakeBidEnvironment>();
            env->log = &log;
            env->page.address = page->pageAddress;
            env->page.formAction = QUrl(page->pageAddress).resolved(QUrl(QStringLiteral("/prihoz"))).toString();
            env->onProcessEvents = [this] { session->echoArrived(); };
            if (setUp)
                setUp(*env);
            return std::unique_ptr<BidEnvironment>(std::move(env));
        };
        session = std::make_unique<CountdownSession>(hooks, page, awake, gauge);
        page->setParent(session.get());
        awake->setParent(session.get());
        gauge->setParent(session.get());
        for (int position : {1, 2, 3})
            writePosition(session->settingsPath(), position, {1, 1}, nullptr);
    }

    // The request the panel gives for the page in view: the end on the date of end, test mode.
    ArmRequest request(const QDateTime &end, int seconds, const QString &amount = QStringLiteral("150")) const
    {
        ArmRequest request;
        request.address = page->pageAddress;
        request.title = page->pageTitle;
        request.end = end;
        request.seconds = QString::number(seconds);
        request.amount = amount;
        request.readAt = now;
        return request;
    }
};
