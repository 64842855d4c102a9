#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

// The item page as the countdown sees it: the page in the browser, which it reads, reloads and
// keeps a picture of. The browser implements it.
class ItemPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString address() const = 0;
    virtual QString title() const = 0;
    virtual void navigate(const QString &address) = 0;
    // The main frame's HTML, handed to done once the page has answered.
    virtual void requestSource(std::function<void(const QString &)> done) = 0;
    // The view as it is drawn now, as PNG.
    virtual QByteArray picture() = 0;
    // Where the view lies on the screen, in screen pixels.
    virtual QRect onScreen() const = 0;

signals:
    void loadFinished(bool ok);
    // The browser shows another address (a navigation, a redirect, the user's link).
    void addressChanged(const QString &address);
    // The page opened a box (an alert, a question) with text, which waits for the user.
    void boxOpened(const QString &text);
};
