#pragma once

#include "browser/browserview.h"
#include "browser/tchromium.h"
#include "fakebidenvironment.h"
#include "recordinginputsink.h"
#include "sniper/positions.h"
#include "ui/tmain_form.h"
#include "windowcontrols.h"

#include <QRect>
#include <QTest>

#include <memory>

// The main window's browser.
inline TChromium *browserOf(const TMain_Form *form)
{
    return control<TChromium>(form, "Chromium1");
}

// A bid that is not what the test looks at: its checks hold against the window's own browser,
// its input is recorded (into log, when given), and the key echo answers at once. form is where
// the test keeps the window, read when the bid opens.
inline std::function<std::unique_ptr<BidEnvironment>()> heldChecks(TMain_Form *const *form, QStringList *log = nullptr)
{
    return [form, log] {
        auto env = std::make_unique<FakeBidEnvironment>();
        env->log = log;
        for (int position : {1, 2, 3})
            env->pixels[position] = browserOf(*form)->mapToGlobal(QPoint(5, 5));
        env->onProcessEvents = [form] { (*form)->session()->echoArrived(); };
        env->page.address = browserOf(*form)->CurrentUrl();
        env->page.formAction.clear();
        return std::unique_ptr<BidEnvironment>(std::move(env));
    };
}

// Hooks for such a window with its settings in settingsFolder.
inline TMain_FormHooks recordedBidHooks(const QString &settingsFolder, TMain_Form *const *form, QStringList *log = nullptr)
{
    TMain_FormHooks hooks;
    hooks.SettingsFolder = settingsFolder;
    hooks.OpenInput = [] { return std::make_unique<RecordingInputSink>(); };
    hooks.OpenBidEnvironment = heldChecks(form, log);
    return hooks;
}

// Shows the window and teaches it the three points as plain pixels (the checks of a bid that is
// not what the test looks at hold anyway); false when the window did not come up or the file
// could not be written.
inline bool showWithPointsTaught(TMain_Form *form)
{
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return false;
    for (int position : {1, 2, 3}) {
        if (!writePosition(form->SettingsPath(), position, {1, 1}, nullptr))
            return false;
    }
    return true;
}

// Teaches position where the user would right-click onPage (a place of the page in view, in
// CSS pixels at zoom 1): the browser's menu item for it chosen there, as the menu hands it on to
// the window's capture, which stores the point and describes the element there. Returns whether
// the capture took the command.
inline bool teachAt(TMain_Form *form, int position, const QRect &onPage)
{
    BrowserView *view = browserOf(form)->view();
    ContextMenuParams params;
    params.viewPos = onPage.center();
    const qreal ratio = view->devicePixelRatioF();
    const QPoint global = view->mapToGlobal(params.viewPos);
    params.screenPixel = QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));
    return view->chooseCommand(params, 100 + position);
}
