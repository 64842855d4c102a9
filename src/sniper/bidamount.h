#pragma once

#include <QString>

#include <optional>

// The amount to bid as the user typed it: digits, optionally followed by one decimal comma or
// point with one or two digits, blanks around it ignored, and more than zero. Returns the text
// without the blanks, or nothing when the text is not such an amount.
std::optional<QString> positiveAmount(const QString &text);

// The field shows amount, compared by value and not by text: blanks of every kind and the
// grouping they make are left out, a decimal comma equals a decimal point. "4 711", "4711" and
// "4 711,00" show 4711; "4 712" and "1 2504711" do not.
bool fieldShowsAmount(const QString &fieldText, const QString &amount);

// The amount a confirmation asks for when it is not the amount armed; nothing when it asks for
// the amount or shows none. A number in the confirm button's own text ("Přihodit 2 500 Kč") must
// be the amount; without one, the amounts with a currency in the text around the button
// ("Opravdu přihodit 25 000 Kč?") must include it. Digits may be grouped by blanks or by points
// ("25.000 Kč"), and a decimal comma or point takes one or two digits.
std::optional<QString> otherAmountAsked(const QString &buttonText, const QString &aroundText, const QString &amount);
