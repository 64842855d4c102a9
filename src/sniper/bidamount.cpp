#include "sniper/bidamount.h"

#include <QRegularExpression>

std::optional<QString> positiveAmount(const QString &text)
{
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
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == QChar(0x2007))
            continue;
        digits += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,15})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = pattern.match(digits);
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = (m.captured(2) + QStringLiteral("00")).left(2);
    return m.captured(1).toLongLong() * 100 + fraction.toLongLong();
}

} // namespace

bool fieldShowsAmount(const QString &fieldText, const QString &amount)
{
    const std::optional<qint64> shown = hundredths(fieldText);
    return shown && shown == hundredths(amount);
}
