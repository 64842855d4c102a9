#include "sniper/endtime.h"

#include "common/timeformat.h"

#include <algorithm>

namespace {

// The marker's text on either side of the build's number "265".
constexpr QStringView markerHead = endTimeMarker.first(38);
constexpr QStringView markerTail = endTimeMarker.sliced(41);

// Positions are 1-based as in the reading's rules; Copy-like: a start before the text begins
// at its first character, a count past its end takes what is there.
QStringView copy(QStringView text, qsizetype position, qsizetype count)
{
    const qsizetype start = qMax<qsizetype>(position, 1) - 1;
    if (start >= text.size())
        return {};
    return text.mid(start, qMin(count, text.size() - start));
}

class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    std::optional<int> number()
    {
        skipBlanks();
        int value = 0;
        qsizetype digits = 0;
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit() && m_text.at(m_pos).unicode() < 128) {
            if (++digits > 4)
                return std::nullopt;
            value = value * 10 + (m_text.at(m_pos++).unicode() - '0');
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    }
    bool take(const QString &literal)
    {
        skipBlanks();
        if (literal.isEmpty() || !m_text.mid(m_pos).startsWith(literal, Qt::CaseInsensitive))
            return false;
        m_pos += literal.size();
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The eight characters for a marker at position a (1-based, 0 for none).
QString timeTextAt(QStringView source, qsizetype a)
{
    const QStringView window = copy(source, a + 20, 300);
    const qsizetype c = window.indexOf(QLatin1Char(':')) + 1;
    return copy(source, a + c + 17, 8).toString();
}

struct BuildMarker {
    QString build;
    qsizetype index;    // 0-based
    qsizetype length;
};

// The first marker of each build, in the order they stand in the source.
QList<BuildMarker> buildMarkers(QStringView source)
{
    QList<BuildMarker> found;
    for (qsizetype at = source.indexOf(markerHead); at >= 0; at = source.indexOf(markerHead, at + 1)) {
        qsizetype end = at + markerHead.size();
        while (end < source.size() && source.at(end) >= QLatin1Char('0') && source.at(end) <= QLatin1Char('9'))
            ++end;
        const qsizetype digits = end - at - markerHead.size();
        if (digits == 0 || !source.mid(end).startsWith(markerTail))
            continue;
        const QString build = source.mid(at + markerHead.size(), digits).toString();
        if (std::none_of(found.cbegin(), found.cend(), [&](const BuildMarker &m) { return m.build == build; }))
            found.append({build, at, end + markerTail.size() - at});
    }
    return found;
}

} // namespace

QString endTimeText(QStringView source)
{
    const qsizetype found = source.indexOf(endTimeMarker);
    return timeTextAt(source, found < 0 ? 0 : found + 1);
}

std::optional<QTime> parseTimeOfDay(QStringView text, const QString &separator, const DayPeriodTexts &periods)
{
    Scanner scan(text);
    const std::optional<int> hours = scan.number();
    if (!hours)
        return std::nullopt;
    int minutes = 0;
    int seconds = 0;
    if (scan.take(separator)) {
        const std::optional<int> m = scan.number();
        if (!m)
            return std::nullopt;
        minutes = *m;
        if (scan.take(separator)) {
            const std::optional<int> s = scan.number();
            if (!s)
                return std::nullopt;
            seconds = *s;
        }
    }
    int hour = *hours;
    const bool am = scan.take(periods.am) || scan.take(QStringLiteral("AM"));
    const bool pm = !am && (scan.take(periods.pm) || scan.take(QStringLiteral("PM")));
    scan.skipBlanks();
    if (!scan.atEnd())
        return std::nullopt;
    if (am || pm) {
        if (hour > 12)
            return std::nullopt;
        if (am && hour == 12)
            hour = 0;
        else if (pm && hour < 12)
            hour += 12;
    }
    if (hour > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return QTime(hour, minutes, seconds);
}

std::optional<QTime> PageEndTime::agreed() const
{
    if (readings.isEmpty() || disagrees())
        return std::nullopt;
    return readings.first();
}

bool PageEndTime::disagrees() const
{
    return std::any_of(readings.cbegin(), readings.cend(), [this](const QTime &t) { return t != readings.first(); });
}

QList<QTime> PageEndTime::times() const
{
    QList<QTime> result;
    for (const QTime &t : readings) {
        if (!result.contains(t))
            result.append(t);
    }
    std::sort(result.begin(), result.end());
    return result;
}

PageEndTime endTimeOfPage(QStringView source, const QLocale &locale)
{
    const QString separator = timeSeparator(locale);
    const DayPeriodTexts periods{locale.amText(), locale.pmText()};
    PageEndTime page;
    const auto read = [&](const QString &text) {
        if (const std::optional<QTime> time = parseTimeOfDay(text, separator, periods))
            page.readings.append(*time);
    };

    const qsizetype exact = source.indexOf(endTimeMarker);
    if (exact >= 0) {
        read(timeTextAt(source, exact + 1));
        if (!page.readings.isEmpty())
            return page;
    }
    const QList<BuildMarker> markers = buildMarkers(source);
    if (markers.isEmpty()) {
        read(endTimeText(source));
        return page;
    }
    // A longer or shorter number moves the marker's end: the reading keeps its reach behind it.
    for (const BuildMarker &m : markers)
        read(timeTextAt(source, m.index + 1 + m.length - endTimeMarker.size()));
    return page;
}

QString listedTimes(const QList<QTime> &times, const QLocale &locale)
{
    QStringList texts;
    for (const QTime &t : times)
        texts.append(locale.toString(t, longTimeFormat(locale)));
    if (texts.size() < 2)
        return texts.join(QString());
    const QString last = texts.takeLast();
    return texts.join(QStringLiteral(", ")) + QStringLiteral(" a ") + last;
}
