#pragma once

#include <QString>

#include <optional>

// Why a bid stopped; None when every step ran and every check held.
enum class BidFailure {
    None,
    BadAmount,             // detail: the amount box's text
    NotTaught,             // position
    WindowCovered,         // position
    NoKeyboard,            // the keys would not go to the program's window
    NotATextField,         // position 1; detail: what lies there
    NotClickable,          // position 2 or 3; detail: what lies there
    NotFound,              // position; detail: what stands where it was taught
    Ambiguous,             // position; detail: how many elements match it
    StillDisabled,         // position 2 stayed disabled after the amount was typed
    PageSilent,            // the page did not answer a check
    KeysNotSeen,           // the browser never reported the pasted keys
    AmountNotInField,      // detail: what the field holds
    ConfirmationNotLoaded,
    ConfirmationNotShown,  // the confirm button, looked up by what it is, never appeared
    InputFailed,           // the window system refused the input
    Abandoned,             // the window was closed during the bid
    OtherPage,             // detail: the address the browser shows instead of the armed item
    CoveredOnPage,         // position; detail: what the page shows over it
    OtherForm,             // the field and the bid button are not in one form
    ForeignForm,           // detail: the address, another site's or changed, the form would send to
    FieldGone,             // the field found before is no longer on the page
    FieldNotFocused,       // the keys would go elsewhere on the page
    ConfirmationAmount,    // detail: the amount the confirmation asks for
    PageBox,               // detail: the text of a box the page opened
};

struct BidResult
{
    BidResult() = default;
    BidResult(BidFailure failure, int position = 0, const QString &detail = QString())
        : failure(failure), position(position), detail(detail) {}

    BidFailure failure = BidFailure::None;
    int position = 0;
    QString detail;
    // When the first input went, by the bid's own clock (BidEnvironment::clockMs); nothing
    // before any input.
    std::optional<qint64> firstInputMs;
    // How long after its moment the first input went, in milliseconds.
    qint64 lateMs = 0;
    bool ok() const { return failure == BidFailure::None; }
};

// A first input more than this late after the moment is told with the outcome.
constexpr qint64 toldLateMs = 1000;
// "První vstup přišel 4,2 s po nastaveném okamžiku."; empty when not late enough to tell.
QString latenessText(const BidResult &result);

// The reason in Czech words of the program's own, one sentence.
QString failureReason(const BidResult &result);

// What the user is told after a failure: itemBidSent says that the bid button of the item page
// was clicked, and only the confirmation failed.
QString failureMessage(const BidResult &result, bool itemBidSent);

// The status label's short text for an outcome.
QString outcomeStatus(const BidResult &result, bool itemBidSent);

// The position's name as the window calls it: "1 (pole pro výši příhozu)", ...
QString positionName(int position);
