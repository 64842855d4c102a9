/*
 * Bid amounts are read as whole hundredths so that texts are compared by value rather than by
 * spelling. positiveAmount checks what the user typed. hundredths strips blanks and turns a single
 * amount into hundredths, which fieldShowsAmount uses to compare the field with the armed amount.
 * amountsIn scans free text for every number, optionally only those next to a currency.
 * otherAmountAsked then decides from the button's numbers, or else from the currency amounts
 * around it, whether a confirmation asks for an amount other than the armed one.
 */
#include "sniper/bidamount.h"

#include <QRegularExpression>

std::optional<QString> positiveAmount(const QString &text)
{
    // The pattern is anchored at both ends and allows one separator followed by one or two digits,
    // so "150,5" passes but "1.500,00", "-3" and "150," do not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(?:[.,][0-9]{1,2})?$"));
    const QString amount = text.trimmed();
    if (!pattern.match(amount).hasMatch())
        return std::nullopt;
    // More than zero: some digit other than 0.
    for (const QChar c : amount) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return amount;
    }
    return std::nullopt;
}

namespace {

// Hundredths of the amount a text shows; nothing when it shows no amount.
std::optional<qint64> hundredths(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        // The plain, no-break, narrow no-break, thin and figure spaces are all dropped wherever
        // they stand, so "4 711" reads as 4711 and "1 2504711" as 12504711.
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == QChar(0x2007))
            continue;
        digits += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    // At most 15 whole digits, so multiplying by 100 stays well inside qint64.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,15})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = pattern.match(digits);
    if (!m.hasMatch())
        return std::nullopt;
    // The fraction is padded to two digits: "150,5" gives 15000 + 50 = 15050 and "150" gives
    // 15000.
    const QString fraction = (m.captured(2) + QStringLiteral("00")).left(2);
    return m.captured(1).toLongLong() * 100 + fraction.toLongLong();
}

} // namespace

bool fieldShowsAmount(const QString &fieldText, const QString &amount)
{
    const std::optional<qint64> shown = hundredths(fieldText);
    // Two missing values would compare equal, so a field that shows no amount never matches.
    return shown && shown == hundredths(amount);
}

namespace {

struct ShownAmount
{
    QString text;
    qint64 hundredths = 0;
};

// The amounts in text; with currencyOnly only those with a currency before or after them.
QList<ShownAmount> amountsIn(const QString &text, bool currencyOnly)
{
    // Whole parts may be grouped in threes by a blank or a point ("25.000" is 25000). The
    // lookbehind keeps a match from starting inside another number.
    static const QRegularExpression number(
        QStringLiteral("(?<![\\d.,])(\\d{1,3}(?:[ \\x{00A0}\\x{202F}\\x{2009}.]\\d{3})+|\\d+)(?:[.,](\\d{1,2})(?![\\d]))?(?![\\d])"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression currencyAfter(QStringLiteral("^\\s*(?:[.,]-)?\\s*(?:Kč|Kc|CZK|EUR|€|USD|\\$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression currencyBefore(QStringLiteral("(?:Kč|CZK|EUR|€|USD|\\$)\\s*$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QList<ShownAmount> out;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString after = text.mid(m.capturedEnd(), 12);
        // Up to 5 characters before and 12 after are searched for a currency; "Kc" is accepted
        // only after the number.
        const QString before = text.mid(qMax<qsizetype>(0, m.capturedStart() - 5), qMin<qsizetype>(5, m.capturedStart()));
        const bool currency = currencyAfter.match(after).hasMatch() || currencyBefore.match(before).hasMatch();
        if (currencyOnly && !currency)
            continue;
        QString whole = m.captured(1);
        whole.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (whole.size() > 15)
            continue;
        const QString fraction = (m.captured(2) + QStringLiteral("00")).left(2);
        out.append({m.captured(0).simplified(), whole.toLongLong() * 100 + fraction.toLongLong()});
    }
    return out;
}

} // namespace

std::optional<QString> otherAmountAsked(const QString &buttonText, const QString &aroundText, const QString &amount)
{
    // An armed amount that does not parse gives nothing, so no confirmation is ever refused on
    // that ground.
    const std::optional<qint64> armed = hundredths(amount);
    if (!armed)
        return std::nullopt;
    const QList<ShownAmount> onButton = amountsIn(buttonText, false);
    for (const ShownAmount &shown : onButton) {
        // The first differing number on the button is returned even if another number there
        // matches.
        if (shown.hundredths != *armed)
            return shown.text;
    }
    // Every number on the button equals the armed amount, so the text around the button is not
    // consulted.
    if (!onButton.isEmpty())
        return std::nullopt;
    const QList<ShownAmount> around = amountsIn(aroundText, true);
    // For example, armed "25000" with "Opravdu přihodit 25.000 Kč?" around the button gives
    // 2500000 hundredths on both sides, so nothing is returned.
    for (const ShownAmount &shown : around) {
        if (shown.hundredths == *armed)
            return std::nullopt;
    }
    // When there is no amount with a currency around the button there is nothing to contradict the
    // armed amount.
    if (around.isEmpty())
        return std::nullopt;
    return around.first().text;
}
