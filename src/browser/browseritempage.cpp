/*
 * Adapts the host's main browser to the ItemPage interface: each call forwards to TChromium or its
 * main page, and the page's load, address and box signals are relayed as ItemPage's own. The host
 * is held by QPointer, so once it is destroyed every method returns an empty value or does
 * nothing.
 */
#include "browser/browseritempage.h"

#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/tchromium.h"

#include <QBuffer>

BrowserItemPage::BrowserItemPage(TChromium *browser, QObject *parent)
    : ItemPage(parent)
    , m_browser(browser)
{
    connect(browser->mainPage(), &QWebEnginePage::loadFinished, this, &ItemPage::loadFinished);
    connect(browser->mainPage(), &QWebEnginePage::urlChanged, this,
            [this](const QUrl &url) { emit addressChanged(url.toString()); });
    connect(browser->mainPage(), &BrowserPage::boxOpened, this, &ItemPage::boxOpened);
}

QString BrowserItemPage::address() const
{
    return m_browser ? m_browser->CurrentUrl() : QString();
}

QString BrowserItemPage::title() const
{
    return m_browser ? m_browser->mainPage()->title() : QString();
}

void BrowserItemPage::navigate(const QString &address)
{
    if (m_browser)
        m_browser->NavigateTo(address);
}

void BrowserItemPage::requestSource(std::function<void(const QString &)> done)
{
    if (m_browser)
        m_browser->RequestSource(std::move(done));
}

QByteArray BrowserItemPage::picture()
{
    if (!m_browser)
        return {};
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    // grab renders the view's widget to a pixmap, which is written as PNG into the in-memory
    // buffer.
    m_browser->view()->grab().save(&picture, "PNG");
    return picture.data();
}

QRect BrowserItemPage::onScreen() const
{
    if (!m_browser)
        return {};
    const QWidget *view = m_browser;
    const qreal ratio = view->devicePixelRatioF();
    // Corner and size are both scaled to physical pixels: at ratio 2, a view at (100,50) of
    // 800×600 becomes (200,100) with 1600×1200.
    return QRect(view->mapToGlobal(QPoint(0, 0)) * ratio, view->size() * ratio);
}
