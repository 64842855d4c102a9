// What stands in the way of arming, looked at before any money is at stake.
#include "session/countdownsession.h"

#include "session/itempage.h"
#include "sniper/bidamount.h"
#include "sniper/positioncheck.h"
#include "sniper/positions.h"

namespace {
const QString notArmed = QStringLiteral(" Odpočet nebyl zapnut.");

ArmProblem fatal(const QString &text)
{
    return {ArmProblem::Kind::Fatal, text + notArmed};
}
} // namespace

QList<ArmProblem> CountdownSession::check(const ArmRequest &request)
{
    if (!armingSeconds(request.seconds)) {
        // Less would bid after the end; more is a day or more ahead.
        return {fatal(QStringLiteral("Počet sekund musí být celé číslo od %1 do %2.").arg(fewestSeconds).arg(mostSeconds))};
    }
    if (!positiveAmount(request.amount))
        return {fatal(failureReason({BidFailure::BadAmount, 0, request.amount}))};
    QString unreadable;
    const std::optional<TaughtPoints> taught = readTaughtPoints(settingsPath(), &unreadable);
    if (!taught)
        return {fatal(unreadable)};
    for (int position : {1, 2, 3}) {
        if ((position < 3 || request.live) && !taught->at(position).taught) {
            return {fatal(failureReason({BidFailure::NotTaught, position, {}})
                          + QStringLiteral(" Naučte ji v nabídce pravého tlačítka myši v prohlížeči."))};
        }
    }

    const std::unique_ptr<BidEnvironment> checks = m_hooks.OpenBidEnvironment();
    BidEnvironment &env = *checks;
    const QRect viewOnScreen = m_page->onScreen();
    for (int position : {1, 2}) {
        // A position described by what it is is found wherever it stands on the page.
        const std::optional<QPoint> pixel = env.screenPixel(position);
        if (!env.described(position) && (!pixel || !viewOnScreen.contains(*pixel))) {
            return {fatal(QStringLiteral("Pozice %1 neleží v prohlížeči. Naučte ji znovu na stránce zboží.")
                              .arg(positionName(position)))};
        }
    }
    // The positions on the page as it stands, every problem in one question.
    QStringList problems;
    for (int position : {2, 1}) {
        const PositionCheck check = checkPosition(env, position);
        if (!check.ok)
            problems.append(check.text);
    }
    if (problems.isEmpty())
        return {};
    return {{ArmProblem::Kind::Question, problems.join(QLatin1Char('\n')) + QStringLiteral("\n\nPřesto zapnout odpočet?")}};
}
