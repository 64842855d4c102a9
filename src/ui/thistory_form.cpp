/*
 * Lists the bid records in a table, newest first, taken from the subfolders of the records folder
 * and merged with the in-memory records given by setUnsaved, and shows the chosen record's journal
 * and its after.png picture. refresh rebuilds m_rows and the table together, so one row number
 * indexes both; showRecord and the folder button read m_rows by the table's current row.
 */
#include "ui/thistory_form.h"

#include "sniper/bidqueue.h"
#include "sniper/bidrecord.h"
#include "sniper/journal.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Text colour of every cell in a row for a failed, damaged or unsaved record.
const QColor failureColor(200, 0, 0);
} // namespace

THistory_Form::THistory_Form(const QString &recordsFolder, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_recordsFolder(recordsFolder)
{
    setWindowTitle(QStringLiteral("Historie příhozů"));
    resize(900, 600);
    Zaznamy_Table = new QTableWidget(0, 5);
    Zaznamy_Table->setHorizontalHeaderLabels({QStringLiteral("Datum a čas"), QStringLiteral("Stránka"),
                                              QStringLiteral("Částka"), QStringLiteral("Mód"), QStringLiteral("Výsledek")});
    Zaznamy_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Zaznamy_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Zaznamy_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Zaznamy_Table->horizontalHeader()->setStretchLastSection(true);
    Zaznamy_Table->verticalHeader()->hide();
    Denik_Memo = new QTextEdit;
    Denik_Memo->setReadOnly(true);
    Denik_Memo->setLineWrapMode(QTextEdit::NoWrap);
    Obrazek_Label = new QLabel;
    Obrazek_Label->setAlignment(Qt::AlignCenter);
    Obrazek_Label->setMinimumSize(320, 240);
    Slozka_BTT = new QPushButton(QStringLiteral("Otevřít složku záznamu"));
    Slozka_BTT->setEnabled(false);

    auto *detail = new QHBoxLayout;
    detail->addWidget(Denik_Memo, 1);
    detail->addWidget(Obrazek_Label, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Zaznamy_Table, 1);
    layout->addLayout(detail, 1);
    layout->addWidget(Slozka_BTT, 0, Qt::AlignRight);

    // Only the new current row is used; it is -1 when no row is current, which clears the detail.
    connect(Zaznamy_Table, &QTableWidget::currentCellChanged, this, [this](int row) { showRecord(row); });
    connect(Slozka_BTT, &QPushButton::clicked, this, [this] {
        const int row = Zaznamy_Table->currentRow();
        if (row >= 0 && row < m_rows.size())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_rows[row].folder));
    });
}

void THistory_Form::refresh()
{
    const QDir root(m_recordsFolder);
    // Keyed by folder name, so the map holds the rows in ascending name order, which the reverse
    // below turns round.
    QMap<QString, Row> byName;   // names begin with the time
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        byName.insert(name, {root.filePath(name), nullptr});
    // An unsaved record whose folder name is also on disk replaces that row, since insert
    // overwrites the key.
    for (const std::shared_ptr<const BidRecord> &record : m_unsaved)
        byName.insert(QFileInfo(record->folder()).fileName(), {record->folder(), record});
    m_rows = byName.values();
    std::reverse(m_rows.begin(), m_rows.end());   // newest first
    Zaznamy_Table->setRowCount(0);
    for (const Row &r : std::as_const(m_rows)) {
        const QByteArray journal = r.unsaved ? r.unsaved->journal() : readRecordJournal(r.folder);
        const RecordSummary s = summarize(readJournal(journal));
        const int row = Zaznamy_Table->rowCount();
        Zaznamy_Table->insertRow(row);
        // A journal without an arming time shows the folder name instead.
        const QString when = s.armed.isValid() ? QLocale::system().toString(s.armed, QLocale::ShortFormat)
                                               : QFileInfo(r.folder).fileName();
        // Records written before titles were cleaned when taken from the page are cleaned here.
        const QString title = plainTitle(s.title);
        const QString page = title.isEmpty() ? s.address : title + QStringLiteral(" — ") + s.address;
        // An unsaved record's outcome carries why it was not written, and the damaged note is
        // added only to records read from disk.
        QString outcome = s.outcome.isEmpty() ? QStringLiteral("bez výsledku") : s.outcome;
        if (r.unsaved)
            outcome += QStringLiteral(" — ") + r.unsaved->failure();
        else if (s.damaged)
            outcome += QStringLiteral(" (poškozený záznam)");
        const QStringList cells = {when, page, s.amount, s.mode, outcome};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (s.failed || s.damaged || r.unsaved)
                item->setForeground(failureColor);
            Zaznamy_Table->setItem(row, column, item);
        }
    }
    Zaznamy_Table->resizeColumnsToContents();
}

void THistory_Form::showRecord(int row)
{
    const bool listed = row >= 0 && row < m_rows.size();
    // The button needs the folder to exist, which an unsaved record's folder may not.
    Slozka_BTT->setEnabled(listed && QFileInfo(m_rows[row].folder).isDir());
    Denik_Memo->clear();
    Obrazek_Label->clear();
    if (!listed)
        return;
    const QDir folder(m_rows[row].folder);
    const std::shared_ptr<const BidRecord> &unsaved = m_rows[row].unsaved;
    Denik_Memo->setPlainText(QString::fromUtf8(unsaved ? unsaved->journal() : readRecordJournal(folder.path())));
    // Read from the folder even for an unsaved record; when the file is absent or unreadable, the
    // label says so.
    const QPixmap picture(folder.filePath(QStringLiteral("after.png")));
    if (picture.isNull())
        Obrazek_Label->setText(QStringLiteral("Bez obrázku stránky."));
    else
        Obrazek_Label->setPixmap(picture.scaled(Obrazek_Label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
