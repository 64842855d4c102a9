/*
 * Extends QWebEngineView in two ways. Key presses and releases reaching the page's child widgets
 * are offered to keyEvent handlers. The context menu is rebuilt from copies of the engine's items.
 * Every command chosen from it goes first to contextMenuCommand, and an unhandled engine item then
 * triggers the engine's own action. Items that would open or save a target are disabled when
 * linkrule refuses it.
 */
#include "browser/browserview.h"

#include "browser/linkrule.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>

namespace {
// The engine's items that open or save what a link or a picture points to.
bool opensTarget(QWebEnginePage::WebAction action)
{
    switch (action) {
    case QWebEnginePage::OpenLinkInThisWindow:
    case QWebEnginePage::OpenLinkInNewWindow:
    case QWebEnginePage::OpenLinkInNewTab:
    case QWebEnginePage::OpenLinkInNewBackgroundTab:
    case QWebEnginePage::DownloadLinkToDisk:
    case QWebEnginePage::DownloadImageToDisk:
    case QWebEnginePage::DownloadMediaToDisk:
        return true;
    default:
        return false;
    }
}
}

BrowserView::BrowserView(QWidget *parent)
    : QWebEngineView(parent)
{
    // The view filters its own events to catch ChildAdded; children that already exist are hooked
    // here, since their ChildAdded has passed.
    installEventFilter(this);
    for (QObject *child : children())
        hookKeyTarget(child);
}

void BrowserView::hookKeyTarget(QObject *child)
{
    // The page's keys go to a child widget of the view; the engine replaces that widget when a
    // navigation moves the page to another renderer, so every new child is hooked as it comes.
    if (child && child->isWidgetType() && child != this)
        child->installEventFilter(this);
}

bool BrowserView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::ChildAdded)
            hookKeyTarget(static_cast<QChildEvent *>(event)->child());
        return QWebEngineView::eventFilter(watched, event);
    }
    // A key that a handler marks handled returns true, so the page's widget never receives it.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        bool handled = false;
        emit keyEvent(static_cast<QKeyEvent *>(event), handled);
        if (handled)
            return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void BrowserView::contextMenuEvent(QContextMenuEvent *event)
{
    ContextMenuParams params;
    params.viewPos = event->pos();
    // The request gives the click's position and link/media data; without one, only the event's
    // position is known and the other fields keep their defaults.
    if (const QWebEngineContextMenuRequest *request = lastContextMenuRequest()) {
        params.viewPos = request->position();
        params.linkUrl = request->linkUrl();
        params.isEditable = request->isContentEditable();
        params.mediaUrl = request->mediaUrl();
    }
    const QPoint global = mapToGlobal(params.viewPos);
    const qreal ratio = devicePixelRatioF();
    // screenPixel is in physical pixels: a global point (300,200) at ratio 1.5 gives (450,300).
    params.screenPixel = QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));

    // One menu at a time: a still-open one is closed, which deletes it through WA_DeleteOnClose.
    if (m_menu)
        m_menu->close();
    m_menu = buildMenu(params);
    emit beforeContextMenu(params, m_menu);
    m_menu->popup(event->globalPos());
}

QMenu *BrowserView::buildMenu(const ContextMenuParams &params)
{
    // The engine's own items are copied into a menu of ours, so that every command chosen,
    // the engine's included, first passes through contextMenuCommand.
    QMenu *standard = createStandardContextMenu();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Maps each copy to its engine action; QPointer makes a vanished action read as null, so it is
    // not triggered.
    QHash<QAction *, QPointer<QAction>> engineItems;
    for (QAction *original : standard->actions()) {
        if (original->isSeparator()) {
            menu->addSeparator();
            continue;
        }
        int id = engineCommandBase;
        bool allowed = true;
        // Finds which page action the standard item is by comparing against every WebAction in
        // turn.
        for (int a = 0; a < QWebEnginePage::WebActionCount; ++a) {
            if (page()->action(QWebEnginePage::WebAction(a)) == original) {
                id = engineCommandBase + a;
                if (opensTarget(QWebEnginePage::WebAction(a))) {
                    // Picture and media downloads are checked against mediaUrl, every other
                    // target-opening item against linkUrl.
                    const bool ofLink = a != QWebEnginePage::DownloadImageToDisk && a != QWebEnginePage::DownloadMediaToDisk;
                    allowed = linkrule::mayOpenFromPage(page()->url(), ofLink ? params.linkUrl : params.mediaUrl);
                }
                break;
            }
        }
        QAction *copy = menu->addAction(original->icon(), original->text());
        // An item that linkrule refuses stays in the menu but disabled.
        copy->setEnabled(original->isEnabled() && allowed);
        copy->setCheckable(original->isCheckable());
        copy->setChecked(original->isChecked());
        copy->setData(id);
        engineItems.insert(copy, original);
    }
    // The standard menu owns the engine's items, so it lives until our menu is destroyed.
    connect(menu, &QObject::destroyed, standard, &QObject::deleteLater);

    connect(menu, &QMenu::triggered, this, [this, params, engineItems](QAction *action) {
        const bool handled = chooseCommand(params, action->data().toInt(), QGuiApplication::keyboardModifiers());
        // The engine action runs only when no handler took the command and the copy is enabled.
        if (!handled && action->isEnabled()) {
            if (QAction *original = engineItems.value(action))
                original->trigger();
        }
    });
    return menu;
}

bool BrowserView::chooseCommand(const ContextMenuParams &params, int commandId, Qt::KeyboardModifiers flags)
{
    bool handled = false;
    emit contextMenuCommand(params, commandId, flags, handled);
    return handled;
}
