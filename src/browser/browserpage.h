#pragma once

#include <QWebEnginePage>

#include <functional>

// A page that reports every navigation start, in any frame, and hands the pages that it
// opens as pop-ups to whoever creates their windows.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using PopupFactory = std::function<QWebEnginePage *(QWebEnginePage::WebWindowType)>;

    explicit BrowserPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    void setPopupFactory(PopupFactory factory) { m_popupFactory = std::move(factory); }

signals:
    // Raised synchronously; a handler that sets cancel to true stops the navigation.
    void beforeBrowse(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame, bool &cancel);
    // The page's script opened a box (an alert, a question, a prompt) with text; raised before
    // the box is shown, which then waits for the user's answer.
    void boxOpened(const QString &text);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    PopupFactory m_popupFactory;
};
