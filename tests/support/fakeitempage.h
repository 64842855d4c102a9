#pragma once

#include "session/itempage.h"

#include <QStringList>
#include <QTimer>

// The item page played by the test: an address and a source the test sets, every navigation
// written down and (unless told otherwise) finished at once, the source handed over once the
// events are processed, as a browser does.
class FakeItemPage : public ItemPage
{
public:
    QString pageAddress = QStringLiteral("https://aukce.example/item/1");
    QString pageTitle = QStringLiteral("Lampa");
    QString source;
    QStringList navigations;
    bool loads = true;
    QRect view{0, 0, 800, 600};
    int sourceRequests = 0;

    QString address() const override { return pageAddress; }
    QString title() const override { return pageTitle; }
    void navigate(const QString &address) override
    {
        navigations.append(address);
        pageAddress = address;
        emit addressChanged(address);
        if (loads)
            QTimer::singleShot(0, this, [this] { emit loadFinished(true); });
    }
    void requestSource(std::function<void(const QString &)> done) override
    {
        ++sourceRequests;
        QTimer::singleShot(0, this, [this, done] { done(source); });
    }
    QByteArray picture() override { return QByteArrayLiteral("PNG"); }
    QRect onScreen() const override { return view; }
};
