/*
 * Offers a download that a page started in a non-modal box. The request is accepted and paused at
 * once, resumed when the user agrees, and otherwise cancelled with its file removed. Both the
 * box's finished and its destruction call answer, and only the first call counts.
 */
#include "browser/downloadoffer.h"

#include "scheme/listingtext.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QWebEngineDownloadRequest>

// Parented to the download, so the offer lives and dies with the request.
DownloadOffer::DownloadOffer(QWebEngineDownloadRequest *download, const QString &folder, QWidget *window)
    : QObject(download)
    , m_download(download)
{
    QDir().mkpath(folder);
    download->setDownloadDirectory(folder);
    download->accept();
    download->pause();

    // A negative totalBytes means the size is unknown, and the text then shows none.
    const QString size = download->totalBytes() >= 0
        ? QStringLiteral(" (%1)").arg(listingtext::sizeText(download->totalBytes(), QLocale::system()))
        : QString();
    m_box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Kavelin"),
                            QStringLiteral("Stáhnout soubor „%1“%2 do složky %3?")
                                .arg(download->downloadFileName(), size, QDir::toNativeSeparators(folder)),
                            QMessageBox::NoButton, window);
    QPushButton *save = m_box->addButton(QStringLiteral("Stáhnout"), QMessageBox::AcceptRole);
    m_box->addButton(QStringLiteral("Zrušit"), QMessageBox::RejectRole);
    m_box->setDefaultButton(save);
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->setWindowModality(Qt::NonModal);
    // Only a click on the save button counts as yes; Escape or the other button answers no.
    connect(m_box, &QMessageBox::finished, this, [this, save] { answer(m_box && m_box->clickedButton() == save); });
    // A box closed with its window was never answered: the paused download would stay behind
    // as a partial file.
    connect(m_box, &QObject::destroyed, this, [this] { answer(false); });
    m_box->show();
}

void DownloadOffer::answer(bool save)
{
    // m_answered makes the first answer final: destroyed following finished does nothing.
    if (!m_download || m_answered)
        return;
    m_answered = true;
    if (save) {
        m_download->resume();
        return;
    }
    // The path is taken before cancelling, while the request still reports its folder and file
    // name.
    const QString path = QDir(m_download->downloadDirectory()).filePath(m_download->downloadFileName());
    const bool complete = m_download->isFinished() && m_download->state() == QWebEngineDownloadRequest::DownloadCompleted;
    m_download->cancel();
    // A download already complete is on disk in full, so it is removed at once.
    if (complete) {
        QFile::remove(path);
        return;
    }
    // A small file may still finish in the moment the cancel takes to arrive: it goes then.
    QWebEngineDownloadRequest *download = m_download;
    // Otherwise the file goes only if the download ends completed despite the cancel.
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [download, path] {
        if (download->state() == QWebEngineDownloadRequest::DownloadCompleted)
            QFile::remove(path);
    });
}
