/*
 * Declares the ItemPage standing for a TChromium's main browser; a QPointer holds the host, so
 * calls after its destruction return empty values.
 */
#pragma once

#include "session/itempage.h"

#include <QPointer>

class TChromium;

// The item page for the countdown: the main browser's page.
class BrowserItemPage : public ItemPage
{
    Q_OBJECT
public:
    explicit BrowserItemPage(TChromium *browser, QObject *parent = nullptr);

    QString address() const override;
    QString title() const override;
    void navigate(const QString &address) override;
    void requestSource(std::function<void(const QString &)> done) override;
    QByteArray picture() override;
    QRect onScreen() const override;

private:
    QPointer<TChromium> m_browser;
};
