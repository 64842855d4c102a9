/*
 * Hosts one BrowserView with its BrowserPage and relays their signals as the On… events, marking
 * whether they came from the main browser or from a pop-up. Pop-ups are created on the same
 * profile as top-level windows, wired through the same connectView, and tracked by QPointer.
 * Downloads from the main page or a live pop-up get a DownloadOffer.
 */
#include "browser/tchromium.h"

#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/downloadoffer.h"

#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

TChromium::TChromium(QWebEngineProfile *profile, QWidget *parent)
    : QWidget(parent)
    , m_profile(profile)
    , m_view(new BrowserView(this))
    , m_page(new BrowserPage(profile, m_view))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setPage(m_page);
    setFocusPolicy(Qt::ClickFocus);
    // Focus given to the host goes on to the view.
    setFocusProxy(m_view);
    connectView(m_view, m_page);
    connect(profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *download) {
        // Downloads that other pages on the same profile start are left alone; each offer is owned
        // by its download.
        if (ownsPage(download->page()))
            new DownloadOffer(download, DownloadFolder, window());
    });
}

bool TChromium::ownsPage(const QWebEnginePage *page) const
{
    if (page && page == m_page)
        return true;
    for (const QPointer<BrowserView> &popup : m_popups) {
        if (popup && popup->page() == page)
            return true;
    }
    return false;
}

TChromium::~TChromium()
{
    // Pages go before the profile they belong to, and no event reaches the owner any more.
    for (const QPointer<BrowserView> &popup : std::as_const(m_popups)) {
        // Pop-ups are top-level windows without a parent, so they are deleted here rather than
        // with the host.
        if (popup)
            delete popup;
    }
    // Disconnected first, so nothing that the teardown raises reaches this half-destroyed object.
    m_page->disconnect(this);
    m_view->disconnect(this);
    m_page->triggerAction(QWebEnginePage::Stop);
    m_view->setPage(nullptr);
    // The page is stopped, detached and deleted while the profile still exists.
    delete m_page;
}

void TChromium::connectView(BrowserView *view, BrowserPage *page)
{
    // Decided once per connection: only the constructor's call passes m_page.
    const bool mainBrowser = page == m_page;
    connect(page, &QWebEnginePage::urlChanged, this, [this, mainBrowser](const QUrl &url) {
        emit OnAddressChange(this, url.toString(), mainBrowser);
    });
    connect(page, &BrowserPage::beforeBrowse, this,
            [this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame, bool &cancel) {
                bool result = false;
                // result starts false; isRedirect is true only for a redirect navigation type.
                emit OnBeforeBrowse(this, url, isMainFrame, type == QWebEnginePage::NavigationTypeRedirect, result);
                cancel = result;
            });
    connect(view, &BrowserView::keyEvent, this, [this](QKeyEvent *event, bool &handled) {
        bool result = false;
        emit OnKeyEvent(this, event, result);
        handled = result;
    });
    connect(view, &BrowserView::beforeContextMenu, this, [this](const ContextMenuParams &params, QMenu *menu) {
        emit OnBeforeContextMenu(this, params, menu);
    });
    connect(view, &BrowserView::contextMenuCommand, this,
            [this](const ContextMenuParams &params, int id, Qt::KeyboardModifiers flags, bool &handled) {
                bool result = false;
                emit OnContextMenuCommand(this, params, id, flags, result);
                handled = result;
            });
    // Pop-ups opened by pop-ups come through createPopup too, each as a new tracked window.
    page->setPopupFactory([this](QWebEnginePage::WebWindowType type) { return createPopup(type); });
}

QWebEnginePage *TChromium::createPopup(QWebEnginePage::WebWindowType type)
{
    // A pop-up is a page on the same profile in a window of its own, raising our events.
    auto *view = new BrowserView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    auto *page = new BrowserPage(m_profile, view);
    view->setPage(page);
    connectView(view, page);
    connect(page, &QWebEnginePage::windowCloseRequested, view, &QWidget::close);
    // The window is titled by its page, and by the page's address while it has no title.
    const auto retitle = [view, page] {
        view->setWindowTitle(page->title().isEmpty() ? page->url().toString() : page->title());
    };
    connect(page, &QWebEnginePage::titleChanged, view, retitle);
    connect(page, &QWebEnginePage::urlChanged, view, retitle);
    // A WebDialog opens at 500×400, every other type at 800×600.
    view->resize(type == QWebEnginePage::WebDialog ? QSize(500, 400) : QSize(800, 600));
    view->show();
    // The entry turns null once the window is deleted; the list is not pruned, so readers skip
    // null entries.
    m_popups.append(view);
    return page;
}

QList<BrowserView *> TChromium::popups() const
{
    QList<BrowserView *> out;
    for (const QPointer<BrowserView> &popup : m_popups) {
        if (popup)
            out.append(popup);
    }
    return out;
}

void TChromium::NavigateTo(const QString &url)
{
    m_page->load(QUrl(url));
}

QString TChromium::CurrentUrl() const
{
    return m_page->url().toString();
}

void TChromium::RequestSource(std::function<void(const QString &)> done)
{
    // The QPointer guard keeps done from running once the host is destroyed before the HTML
    // arrives.
    QPointer<TChromium> self(this);
    m_page->toHtml([self, done = std::move(done)](const QString &html) {
        if (self)
            done(html);
    });
}
