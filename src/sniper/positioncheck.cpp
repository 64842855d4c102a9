/*
 * Looks up a taught position on the live page and reports in Czech whether the right kind of
 * element lies there. The checks run in a fixed order: the screen pixel must be stored, the page
 * must answer the aim, and the aim must be Found. Only then is the kind of element judged, and the
 * first check that fails supplies the message.
 */
#include "sniper/positioncheck.h"

#include "sniper/bidenvironment.h"
#include "sniper/bidoutcome.h"

PositionCheck checkPosition(BidEnvironment &env, int position)
{
    PositionCheck out{position, false, {}};
    if (!env.screenPixel(position)) {
        out.text = failureReason({BidFailure::NotTaught, position, {}});
        return out;
    }
    const std::optional<Aim> aim = env.aim(position);
    if (!aim) {
        out.text = failureReason({BidFailure::PageSilent, position, {}});
        return out;
    }
    const QString expected = position == 1 ? QStringLiteral("textové pole") : QStringLiteral("tlačítko");
    switch (aim->status) {
    case Aim::Status::Missing:
        out.text = failureReason({BidFailure::NotFound, position, aim->detail});
        return out;
    case Aim::Status::Ambiguous:
        out.text = failureReason({BidFailure::Ambiguous, position, QString::number(aim->tied)});
        return out;
    case Aim::Status::Covered:
        out.text = QStringLiteral("Na pozici %1 je %2 zakryté, leží přes něj %3.")
                       .arg(positionName(position), expected, aim->detail);
        return out;
    case Aim::Status::Found:
        break;
    }
    // Position 1 must be a text field. Any other position passes with a button that is still
    // disabled, because typing the amount may enable it.
    out.ok = position == 1 ? isTextField(aim->target) : isClickableOnceEnabled(aim->target);
    out.text = out.ok ? QStringLiteral("Pozice %1: nalezen %2.").arg(positionName(position), describeTarget(aim->target))
                      : QStringLiteral("Na pozici %1 není %2, leží tam %3.")
                            .arg(positionName(position), expected, describeTarget(aim->target));
    return out;
}
