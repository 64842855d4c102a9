/*
 * Closes bid records whose journal shows an arming that never ended, so the user can be told at
 * start. Each folder's journal is classified, and its title, address and aimed moment are
 * gathered. A failed outcome line is appended through replaceFile, and only the bids whose
 * journals were rewritten are returned for the message.
 */
#include "sniper/unfinishedrecords.h"

#include "sniper/safewrite.h"

#include <QDir>

namespace {

// closeUnfinishedRecords passes only NotPlaced or Unknown here, and anything but NotPlaced gets
// the unknown-result wording.
QString statusOf(Unfinished kind)
{
    return kind == Unfinished::NotPlaced ? QStringLiteral("neproběhl") : QStringLiteral("výsledek neznámý");
}

QString reasonOf(Unfinished kind)
{
    return kind == Unfinished::NotPlaced ? QStringLiteral("program byl ukončen")
                                         : QStringLiteral("zkontrolujte stránku aukce");
}
} // namespace

// An outcome or disarmed entry anywhere ends the check at once. Otherwise an armed journal that
// reached moment near or fired may have sent the bid (Unknown), and one without them surely did
// not (NotPlaced). No armed entry means No.
Unfinished unfinishedRecord(const Journal &journal)
{
    bool armed = false, near = false;
    for (const JournalEntry &e : journal.entries) {
        if (e.event == QLatin1String("outcome") || e.event == QLatin1String("disarmed"))
            return Unfinished::No;
        if (e.event == QLatin1String("armed"))
            armed = true;
        else if (e.event == QLatin1String("moment near") || e.event == QLatin1String("fired"))
            near = true;
    }
    if (!armed)
        return Unfinished::No;
    return near ? Unfinished::Unknown : Unfinished::NotPlaced;
}

QList<UnfinishedBid> closeUnfinishedRecords(const QString &recordsFolder, const QDateTime &now)
{
    QList<UnfinishedBid> closed;
    const QDir root(recordsFolder);
    // The folders' names begin with the arming's date and time: in name order, oldest first.
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = root.filePath(name);
        const QByteArray content = readRecordJournal(folder);
        const Journal journal = readJournal(content);
        const Unfinished kind = unfinishedRecord(journal);
        if (kind == Unfinished::No)
            continue;
        UnfinishedBid bid;
        bid.kind = kind;
        // Later entries overwrite earlier ones: the last armed entry gives the title and address,
        // and the last moment outside a fired entry gives the time shown.
        for (const JournalEntry &e : journal.entries) {
            if (e.event == QLatin1String("armed")) {
                bid.title = e.fields.value(QStringLiteral("title")).toString();
                bid.address = e.fields.value(QStringLiteral("url")).toString();
            }
            if (e.fields.contains(QStringLiteral("moment")) && e.event != QLatin1String("fired"))
                bid.moment = QDateTime::fromString(e.fields.value(QStringLiteral("moment")).toString(), Qt::ISODateWithMs);
        }
        // Closed on disk first: a journal that cannot be written is told again at the next start.
        const QByteArray line = journalLine(now, std::nullopt, QStringLiteral("outcome"),
                                            {{"ok", false}, {"status", statusOf(kind)}, {"reason", reasonOf(kind)},
                                             {"itemBidSent", QJsonValue()}});
        // replaceFile returns a value only on failure. The new journal is the bytes read plus the
        // outcome line, so the old entries stay as they were.
        if (replaceFile(QDir(folder).filePath(QStringLiteral("journal.jsonl")), content + line))
            continue;
        closed.append(bid);
    }
    return closed;
}

QString unfinishedMessage(const QList<UnfinishedBid> &bids)
{
    QStringList lines;
    for (const UnfinishedBid &bid : bids) {
        const QString what = bid.title.isEmpty() ? bid.address : bid.title;
        QString line = QStringLiteral("„%1“ (v %2): %3: %4")
                           .arg(what, bid.moment.toString(QStringLiteral("d. M. HH:mm:ss")), statusOf(bid.kind),
                                reasonOf(bid.kind));
        // Only an unknown result adds the address, where the user can check the bid.
        if (bid.kind == Unfinished::Unknown)
            line += QStringLiteral(" %1").arg(bid.address);
        lines.append(line);
    }
    return QStringLiteral("Kavelin byl ukončen, když měl zapnutý odpočet:\n\n") + lines.join(QLatin1Char('\n'));
}
