#include "sniper/listcut.h"

QString cutList(const QStringList &items, int most)
{
    const qsizetype rest = items.size() - most;
    if (rest <= 0)
        return items.join(QLatin1Char('\n'));
    // "a 1 další", "a 3 další", "a 5 dalších".
    const QString others = rest <= 4 ? QStringLiteral("další") : QStringLiteral("dalších");
    return (items.mid(0, most) << QStringLiteral("a %1 %2").arg(rest).arg(others)).join(QLatin1Char('\n'));
}
