/*
 * Overrides QWebEnginePage hooks to raise signals. Navigation requests pass through beforeBrowse,
 * whose handlers may cancel them; pop-up pages come from an optional factory; script boxes are
 * announced before the base class shows them.
 */
#include "browser/browserpage.h"

BrowserPage::BrowserPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool BrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // cancel starts false, so with no handler connected every navigation is accepted.
    bool cancel = false;
    emit beforeBrowse(url, type, isMainFrame, cancel);
    return !cancel;
}

QWebEnginePage *BrowserPage::createWindow(WebWindowType type)
{
    // With no factory set, returning null means the engine opens no pop-up.
    return m_popupFactory ? m_popupFactory(type) : nullptr;
}

void BrowserPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    emit boxOpened(msg);
    QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

bool BrowserPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    emit boxOpened(msg);
    return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

bool BrowserPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                                   QString *result)
{
    emit boxOpened(msg);
    return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
}
