#pragma once

#include <QPointF>
#include <QString>
#include <QVariant>

#include <optional>

// What the bid proves on the page just before each of its inputs, in one trip to the page.

// The page as it stands: its address, and the field (position 1) and the bid button (position 2)
// that the lookup found last.
struct PageProof
{
    QString address;             // the top page's address
    bool fieldPresent = false;   // the field found is still on the page
    bool fieldFocused = false;   // and has the page's keyboard focus
    QString fieldValue;
    bool buttonPresent = false;
    // The field and the button belong to one form; without forms, the nearest element holding
    // both holds no other text field.
    bool sharedForm = false;
    QString formAction;          // where that form sends, resolved; empty without a form
};

// Where the script finds each element: the one the lookup found last (described positions), or
// the element at a point of the view in CSS pixels (positions taught without a description).
struct ProofSource
{
    bool found = true;
    QPointF point;
};

QString proofScript(const ProofSource &field, const ProofSource &button);
PageProof proofFrom(const QVariant &answer);

// What the confirmation says around its button: the button's own text, and the text of the
// form or dialog that holds it (of the whole page without one).
struct ConfirmationText
{
    QString button;
    QString around;
};

QString confirmationTextScript(const ProofSource &button);
ConfirmationText confirmationTextFrom(const QVariant &answer);
