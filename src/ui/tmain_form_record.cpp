// The records of armings as the window shows them: the window that lists them, and a record
// that could not be written told in the panel and in the history.
#include "ui/tmain_form.h"

#include "sniper/bidrecord.h"
#include "sniper/unfinishedrecords.h"
#include "ui/messages.h"
#include "ui/thistory_form.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

void TMain_Form::setUpHistory()
{
    Historie_BTT = new QPushButton(QStringLiteral("Historie příhozů"), GroupBox4->parentWidget());
    Historie_BTT->setGeometry(16, 700, 225, 25);
    extendPanel(Historie_BTT->geometry().bottom());
    connect(Historie_BTT, &QPushButton::clicked, this, &TMain_Form::showHistory);
    connect(m_session, &CountdownSession::recordNotSaved, this, &TMain_Form::recordNotSaved);
    // At start-up the armings that ended with the program are told, and old records go; what is
    // pruned is what the folder held then.
    QTimer::singleShot(0, this, [this] {
        const QList<UnfinishedBid> ended = closeUnfinishedRecords(m_session->hooks().RecordsFolder,
                                                                  QDateTime::currentDateTime());
        pruneRecords(m_session->hooks().RecordsFolder);
        if (!ended.isEmpty())
            showMessage(unfinishedMessage(ended), this);
    });
}

void TMain_Form::recordNotSaved(const std::shared_ptr<const BidRecord> &record, const QString &reason)
{
    if (record && !m_unsavedRecords.contains(record))
        m_unsavedRecords.append(record);
    tellWatch(reason, true);
    if (m_history) {
        m_history->setUnsaved(m_unsavedRecords);
        m_history->refresh();
    }
}

void TMain_Form::showHistory()
{
    if (!m_history)
        m_history = new THistory_Form(m_session->hooks().RecordsFolder);
    m_history->setUnsaved(m_unsavedRecords);
    m_history->refresh();
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}
