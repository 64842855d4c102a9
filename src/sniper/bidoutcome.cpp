/*
 * Turns a BidResult into the Czech texts shown to the user. positionName labels the three taught
 * positions, and failureReason gives one sentence per kind of failure, filled from the result's
 * position and detail. latenessText adds a note when the first input came too late. failureMessage
 * and outcomeStatus combine these with whether the bid on the item page was already sent, giving a
 * full sentence and a short status respectively.
 */
#include "sniper/bidoutcome.h"

QString positionName(int position)
{
    // Positions 1 to 3 get their role in parentheses; any other number is shown bare.
    switch (position) {
    case 1:
        return QStringLiteral("1 (pole pro výši příhozu)");
    case 2:
        return QStringLiteral("2 (tlačítko Přihodit na stránce zboží)");
    case 3:
        return QStringLiteral("3 (tlačítko Přihodit na stránce potvrzení)");
    default:
        return QString::number(position);
    }
}

QString failureReason(const BidResult &r)
{
    // Only the cases whose text names them read detail or position, so other failures may leave
    // those fields empty.
    switch (r.failure) {
    case BidFailure::None:
        return QString();
    case BidFailure::BadAmount:
        return QStringLiteral("Částka „%1“ není kladné číslo (nejvýše se dvěma desetinnými místy, například 150 "
                              "nebo 150,50).").arg(r.detail);
    case BidFailure::NotTaught:
        return QStringLiteral("Pozice %1 nebyla naučena.").arg(positionName(r.position));
    case BidFailure::WindowCovered:
        return QStringLiteral("Okno Kavelinu je na pozici %1 zakryté jiným oknem.").arg(positionName(r.position));
    case BidFailure::NoKeyboard:
        return QStringLiteral("Okno Kavelinu nezískalo klávesnici, klávesy by šly jinam.");
    case BidFailure::NotATextField:
        return QStringLiteral("Na pozici %1 není textové pole, leží tam %2.").arg(positionName(r.position), r.detail);
    case BidFailure::NotClickable:
        return QStringLiteral("Na pozici %1 není tlačítko, leží tam %2.").arg(positionName(r.position), r.detail);
    case BidFailure::NotFound:
        return QStringLiteral("Na stránce není prvek naučený jako pozice %1, na jeho místě leží %2.")
            .arg(positionName(r.position), r.detail);
    case BidFailure::Ambiguous:
        return QStringLiteral("Pozici %1 odpovídá na stránce více prvků stejně dobře (%2), Kavelin mezi nimi "
                              "nevybírá.").arg(positionName(r.position), r.detail);
    case BidFailure::StillDisabled:
        return QStringLiteral("Tlačítko na pozici %1 zůstalo zakázané i po zadání částky.")
            .arg(positionName(r.position));
    case BidFailure::PageSilent:
        return QStringLiteral("Stránka aukce neodpověděla na kontrolu pozic.");
    case BidFailure::KeysNotSeen:
        return QStringLiteral("Částka se nedostala do stránky aukce.");
    case BidFailure::AmountNotInField:
        return QStringLiteral("V poli pro výši příhozu je „%1“, ne zadaná částka.").arg(r.detail);
    case BidFailure::ConfirmationNotLoaded:
        return QStringLiteral("Stránka potvrzení příhozu se nenačetla.");
    case BidFailure::ConfirmationNotShown:
        return QStringLiteral("Tlačítko pro potvrzení příhozu se do 5 sekund neobjevilo.");
    case BidFailure::InputFailed:
        return QStringLiteral("Systém nepřijal vstup myši nebo klávesnice.");
    case BidFailure::Abandoned:
        return QStringLiteral("Okno Kavelinu bylo zavřeno.");
    case BidFailure::OtherPage:
        return QStringLiteral("Prohlížeč neukazuje zboží, pro které je odpočet zapnutý, ale stránku %1.").arg(r.detail);
    case BidFailure::CoveredOnPage:
        return QStringLiteral("Přes pozici %1 leží na stránce %2.").arg(positionName(r.position), r.detail);
    case BidFailure::OtherForm:
        return QStringLiteral("Pole pro výši příhozu a tlačítko Přihodit nepatří do stejného formuláře.");
    case BidFailure::ForeignForm:
        return QStringLiteral("Formulář příhozu by částku odeslal na cizí adresu: %1.").arg(r.detail);
    case BidFailure::FieldGone:
        return QStringLiteral("Pole pro výši příhozu ze stránky zmizelo, stránka ho vykreslila znovu.");
    case BidFailure::FieldNotFocused:
        return QStringLiteral("Pole pro výši příhozu nemá po kliknutí kurzor, klávesy by šly jinam.");
    case BidFailure::ConfirmationAmount:
        return QStringLiteral("Stránka potvrzení žádá jinou částku (%1), než je nastavená.").arg(r.detail);
    case BidFailure::PageBox:
        return QStringLiteral("Stránka aukce otevřela okno se zprávou „%1“. Kavelin na ně neodpovídá, okno zůstává "
                              "vám.").arg(r.detail);
    }
    // Reached only by a failure value outside the listed enumerators.
    return QString();
}

QString latenessText(const BidResult &result)
{
    // Nothing is said when no first input was recorded, or when the lateness in milliseconds does
    // not exceed toldLateMs.
    if (!result.firstInputMs || result.lateMs <= toldLateMs)
        return QString();
    // Shown in seconds with one decimal and a decimal comma; for example, a lateMs of 2340 becomes
    // "2,3 s".
    return QStringLiteral("První vstup přišel %1 s po nastaveném okamžiku.")
        .arg(QString::number(double(result.lateMs) / 1000, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
}

QString failureMessage(const BidResult &result, bool itemBidSent)
{
    const QString late = latenessText(result);
    const QString tail = late.isEmpty() ? QString() : QLatin1Char(' ') + late;
    // itemBidSent separates a bid that was sent on the item page but never confirmed from one that
    // was not sent at all; the reason and the lateness note follow in both cases.
    if (itemBidSent)
        return QStringLiteral("Příhoz byl odeslán na stránce zboží, ale nebyl potvrzen. ") + failureReason(result) + tail;
    return QStringLiteral("Příhoz nebyl odeslán. ") + failureReason(result) + tail;
}

QString outcomeStatus(const BidResult &result, bool itemBidSent)
{
    // The lateness is tested through latenessText, so the ", POZDĚ" suffix appears exactly when
    // failureMessage would add its note.
    const QString late = latenessText(result).isEmpty() ? QString() : QStringLiteral(", POZDĚ");
    // A successful result gives "HOTOVO", or "HOTOVO, POZDĚ" when it came late; itemBidSent does
    // not matter here.
    if (result.ok())
        return QStringLiteral("HOTOVO") + late;
    // Failures are split by itemBidSent into sent but unconfirmed and not sent, and either may
    // carry the late suffix.
    return (itemBidSent ? QStringLiteral("PŘIHOZENO, NEPOTVRZENO") : QStringLiteral("NEPŘIHOZENO")) + late;
}
