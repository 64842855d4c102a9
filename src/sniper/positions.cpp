/*
 * Reads and writes the taught bid positions in section "pozice" of the settings file, one key per
 * line. Each key name gets a suffix for its position, and one file read yields all three
 * positions. A taught point combines its screen pixel, an optional place on the page, and a
 * description of the element that lay there.
 */
#include "sniper/positions.h"

#include "sniper/inifile.h"
#include "common/integertext.h"

#include <QDir>

namespace {
const QString section = QStringLiteral("pozice");

QString suffix(int position)
{
    // Position 1 and anything lower get no suffix, so suffix(1) gives "" and the key is
    // "prihoz-x". suffix(3) gives "-3", which makes "prihoz-x-3".
    return position <= 1 ? QString() : QStringLiteral("-%1").arg(position);
}
} // namespace

QString settingsPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("nastaveni.ini"));
}

QString positionXKey(int position)
{
    return QStringLiteral("prihoz-x") + suffix(position);
}

QString positionYKey(int position)
{
    return QStringLiteral("prihoz-y") + suffix(position);
}

qint32 readSetting(const QString &path, const QString &key)
{
    // Text that does not parse as a 32-bit integer reads as 0, the same value an absent key
    // produces.
    return parseInt32(ini::readString(path, section, key)).value_or(0);
}

ScreenPoint readPosition(const QString &path, int position)
{
    const qint32 x = readSetting(path, positionXKey(position));
    const qint32 y = readSetting(path, positionYKey(position));
    return {x, y};
}

bool writePosition(const QString &path, int position, ScreenPoint point, QString *error)
{
    return ini::writeStrings(path, section,
                             {{positionXKey(position), QString::number(point.x)},
                              {positionYKey(position), QString::number(point.y)}},
                             error);
}

namespace {
QString key(const char *name, int position)
{
    return QLatin1String(name) + suffix(position);
}

std::optional<qint32> readInt(const QByteArray &content, const QString &name)
{
    return parseInt32(ini::valueIn(content, section, name));
}

// A value kept on one line, as the file holds one line per key.
QString oneLine(const QString &text)
{
    // simplified turns line breaks and runs of whitespace into single spaces. For example,
    // "Přihodit\n  teď" becomes "Přihodit teď", so a value can never spill onto a second line of
    // the file.
    return text.simplified();
}
} // namespace

namespace {
TaughtPoint taughtPointIn(const QByteArray &content, int position)
{
    const auto read = [&content](const QString &name) { return ini::valueIn(content, section, name); };
    TaughtPoint out;
    // taught depends only on both keys being non-empty. A value that does not parse still counts
    // as taught, with its coordinate read as 0.
    out.taught = !read(positionXKey(position)).isEmpty() && !read(positionYKey(position)).isEmpty();
    out.screen = {parseInt32(read(positionXKey(position))).value_or(0), parseInt32(read(positionYKey(position))).value_or(0)};
    const auto vx = readInt(content, key("prihoz-pohled-x", position));
    const auto vy = readInt(content, key("prihoz-pohled-y", position));
    // A place is kept only when both view coordinates parse. A missing scroll offset counts as 0.
    if (vx && vy) {
        const auto sx = readInt(content, key("prihoz-posun-x", position));
        const auto sy = readInt(content, key("prihoz-posun-y", position));
        out.place = PagePlace{QPoint(*vx, *vy), QPoint(sx.value_or(0), sy.value_or(0))};
    }
    // Only the description fields are stored. The element's flags keep the PageElement defaults,
    // with visible true and disabled, readOnly and editable false.
    out.element.tag = read(key("prihoz-prvek", position));
    out.element.id = read(key("prihoz-prvek-id", position));
    out.element.name = read(key("prihoz-prvek-jmeno", position));
    out.element.type = read(key("prihoz-prvek-typ", position));
    out.element.text = read(key("prihoz-prvek-text", position));
    out.element.role = read(key("prihoz-prvek-role", position));
    out.element.label = read(key("prihoz-prvek-popis", position));
    out.element.path = read(key("prihoz-prvek-cesta", position));
    return out;
}
} // namespace

TaughtPoint readTaughtPoint(const QString &path, int position)
{
    // A missing or unreadable file is read as empty content instead of being reported, unlike
    // readTaughtPoints.
    return taughtPointIn(ini::readFile(path).value_or(QByteArray()), position);
}

std::optional<TaughtPoints> readTaughtPoints(const QString &path, QString *problem)
{
    const std::optional<QByteArray> content = ini::readFile(path, problem);
    if (!content)
        return std::nullopt;
    TaughtPoints out;
    // All three positions come from the same content, so they describe one state of the file.
    for (int position : {1, 2, 3})
        out.points[position - 1] = taughtPointIn(*content, position);
    return out;
}

bool writeTaughtPoint(const QString &path, int position, ScreenPoint screen, const PagePlace &place,
                      const PageElement &element, QString *error)
{
    // All fourteen keys go through a single writeStrings call. Text and label are cut to 40
    // characters before being flattened to one line.
    return ini::writeStrings(path, section,
                             {{positionXKey(position), QString::number(screen.x)},
                              {positionYKey(position), QString::number(screen.y)},
                              {key("prihoz-pohled-x", position), QString::number(place.viewPoint.x())},
                              {key("prihoz-pohled-y", position), QString::number(place.viewPoint.y())},
                              {key("prihoz-posun-x", position), QString::number(place.scroll.x())},
                              {key("prihoz-posun-y", position), QString::number(place.scroll.y())},
                              {key("prihoz-prvek", position), oneLine(element.tag)},
                              {key("prihoz-prvek-id", position), oneLine(element.id)},
                              {key("prihoz-prvek-jmeno", position), oneLine(element.name)},
                              {key("prihoz-prvek-typ", position), oneLine(element.type)},
                              {key("prihoz-prvek-text", position), oneLine(element.text.left(40))},
                              {key("prihoz-prvek-role", position), oneLine(element.role)},
                              {key("prihoz-prvek-popis", position), oneLine(element.label.left(40))},
                              {key("prihoz-prvek-cesta", position), oneLine(element.path)}},
                             error);
}
