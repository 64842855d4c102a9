#include "sniper/queuefile.h"

#include "sniper/bidamount.h"
#include "sniper/countdown.h"
#include "sniper/safewrite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString testMode = QStringLiteral("testovací");
const QString liveMode = QStringLiteral("ostrý");
constexpr int fileVersion = 1;

QString asidePath(const QString &path, const QString &kind, const QDateTime &stamp)
{
    return path + kind + stamp.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// A field that must be text; nothing when it is missing or of another kind.
std::optional<QString> textField(const QJsonObject &o, const char *name)
{
    const QJsonValue value = o.value(QLatin1String(name));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QueueEntryCheck setAside(const QString &problem)
{
    return {std::nullopt, problem};
}
} // namespace

QString queueEndText(double end)
{
    // The local time with its offset: the user reads the time of day as the window shows it, an
    // older copy of the program, which ignores the offset, still reads the same moment on this
    // computer, and the offset names the moment wherever the file is read (in another time zone,
    // or in the hour that repeats when summer time ends). UTC would have moved the bid by the
    // offset for an older copy.
    const QDateTime local = fromDays(end);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

std::optional<double> queueEndFromText(const QString &text)
{
    // With an offset or "Z" the text names a moment; without one (as older copies wrote it) it
    // is this computer's local time.
    const QDateTime end = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!end.isValid())
        return std::nullopt;
    return toDays(end.toLocalTime());
}

QByteArray queueJson(const QList<QueuedBid> &queue)
{
    QJsonArray bids;
    for (const QueuedBid &bid : queue) {
        bids.append(QJsonObject{{"url", bid.url},
                                {"title", bid.title},
                                {"end", queueEndText(bid.end)},
                                {"seconds", QString::number(bid.seconds)},
                                {"amount", bid.amount},
                                {"mode", bid.live ? liveMode : testMode},
                                {"state", queueStateText(bid.state)}});
    }
    return QJsonDocument(QJsonObject{{"version", fileVersion}, {"bids", bids}}).toJson(QJsonDocument::Indented);
}

QueueEntryCheck checkQueueEntry(const QJsonValue &entry)
{
    if (!entry.isObject())
        return setAside(QStringLiteral("záznam není objekt"));
    const QJsonObject o = entry.toObject();
    const std::optional<QString> url = textField(o, "url");
    if (!url)
        return setAside(QStringLiteral("adresa chybí nebo není text"));
    if (const QString problem = queueAddressProblem(*url); !problem.isEmpty())
        return setAside(problem);
    const std::optional<QString> title = textField(o, "title");
    if (!title)
        return setAside(QStringLiteral("název chybí nebo není text"));
    const std::optional<QString> endText = textField(o, "end");
    const std::optional<double> end = endText ? queueEndFromText(*endText) : std::nullopt;
    if (!end)
        return setAside(QStringLiteral("konec aukce chybí nebo není datum a čas"));
    const std::optional<QString> secondsText = textField(o, "seconds");
    const std::optional<qint32> seconds = secondsText ? armingSeconds(*secondsText) : std::nullopt;
    if (!seconds)
        return setAside(QStringLiteral("počet sekund chybí nebo není celé číslo od %1 do %2").arg(fewestSeconds).arg(mostSeconds));
    const std::optional<QString> amountText = textField(o, "amount");
    const std::optional<QString> amount = amountText ? positiveAmount(*amountText) : std::nullopt;
    if (!amount)
        return setAside(QStringLiteral("částka chybí nebo není kladná částka"));
    const std::optional<QString> mode = textField(o, "mode");
    if (!mode || (*mode != testMode && *mode != liveMode))
        return setAside(QStringLiteral("mód chybí nebo není „%1“ ani „%2“").arg(testMode, liveMode));
    const std::optional<QString> stateText = textField(o, "state");
    const std::optional<QueueState> state = stateText ? queueStateFromText(*stateText) : std::nullopt;
    if (!state)
        return setAside(QStringLiteral("stav chybí nebo není známý"));
    QueuedBid bid;
    bid.url = *url;
    bid.title = queueTitle(*title);
    bid.end = *end;
    bid.seconds = *seconds;
    bid.amount = *amount;
    bid.live = *mode == liveMode;
    bid.state = *state;
    return {bid, {}};
}

std::optional<QueueDocument> queueFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt() != fileVersion || !root.value(QStringLiteral("bids")).isArray())
        return std::nullopt;
    QueueDocument out;
    for (const QJsonValue &value : root.value(QStringLiteral("bids")).toArray()) {
        const QueueEntryCheck checked = checkQueueEntry(value);
        if (checked.bid)
            out.bids.append(*checked.bid);
        else
            out.setAside.append({value, checked.problem});
    }
    return out;
}

QByteArray setAsideJson(const QList<SetAsideEntry> &entries)
{
    QJsonArray kept;
    for (const SetAsideEntry &e : entries)
        kept.append(QJsonObject{{"reason", e.reason}, {"entry", e.entry}});
    return QJsonDocument(QJsonObject{{"version", fileVersion}, {"setAside", kept}}).toJson(QJsonDocument::Indented);
}

namespace {
bool writeWhole(const QString &path, const QByteArray &content)
{
    return !replaceFile(path, content).has_value();
}
} // namespace

bool writeQueueFile(const QString &path, const QList<QueuedBid> &queue)
{
    // Only with room for the whole queue beside the old one, which stays until the new one is whole.
    return !replaceFile(path, queueJson(queue), SpaceCheck::First).has_value();
}

LoadedQueue loadQueueFile(const QString &path, double now, const QDateTime &stamp)
{
    LoadedQueue loaded;
    QFile file(path);
    if (!file.exists())
        return loaded;
    std::optional<QueueDocument> document;
    if (file.open(QIODevice::ReadOnly))
        document = queueFromJson(file.readAll());
    file.close();
    if (!document) {
        loaded.damaged = true;
        const QString aside = asidePath(path, QStringLiteral(".poskozeny-"), stamp);
        if (QFile::rename(path, aside))
            loaded.keptAside = aside;
        else
            loaded.leaveFile = true;
        return loaded;
    }
    if (!document->setAside.isEmpty()) {
        loaded.setAside = int(document->setAside.size());
        const QString aside = asidePath(path, QStringLiteral(".odlozene-"), stamp);
        // What an earlier start kept there is not written over.
        if (!QFile::exists(aside) && writeWhole(aside, setAsideJson(document->setAside)))
            loaded.setAsidePath = aside;
        else
            loaded.leaveFile = true;
    }
    QList<QueuedBid> &bids = document->bids;
    // Sorted by moment alone, which restoring leaves as it is: both lists keep one order.
    loaded.asFiled = bids;
    sortQueue(loaded.asFiled);
    for (QueuedBid &bid : bids) {
        const QueueState restored = restoredState(bid.state, queuedMoment(bid), now);
        if (restored == QueueState::Missed && isPending(bid.state)) {
            ++loaded.missed;
            loaded.missedNames.append(queuedBidName(bid));
        }
        if (restored == QueueState::Unknown && bid.state != QueueState::Unknown)
            loaded.unknownNames.append(queuedBidName(bid) + QLatin1Char(' ') + bid.url);
        bid.state = restored;
    }
    sortQueue(bids);
    loaded.bids = bids;
    return loaded;
}
