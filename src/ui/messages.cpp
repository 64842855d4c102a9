/*
 * Shows the program's message boxes and questions, all titled "Kavelin" with their text shown as
 * plain text, each run with exec so that the caller waits for the answer, and closes whatever
 * menus and modal dialogs are open.
 */
#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QString errorBoxText(const QString &message)
{
    // A full stop is added only when the last character's code is above '.': "Chyba" ends in 'a'
    // and becomes "Chyba.", while texts ending in '!', ')' or '.' itself stay as they are; an
    // empty message comes back empty.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

namespace {
void showBox(QMessageBox::Icon icon, const QString &text, QWidget *parent)
{
    QMessageBox box(icon, QStringLiteral("Kavelin"), text, QMessageBox::Ok, parent);
    // Texts may quote the page ("<input>"): never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
}

void showErrorBox(const QString &message, QWidget *parent)
{
    showBox(QMessageBox::Critical, errorBoxText(message), parent);
}

void showMessage(const QString &message, QWidget *parent)
{
    showBox(QMessageBox::NoIcon, message, parent);
}

bool askYesNo(const QString &question, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kavelin"), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole));
    box.exec();
    return box.clickedButton() == yes;
}

bool askBetween(const QString &question, const QString &first, const QString &second, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kavelin"), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *chosen = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton *fallback = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(fallback);
    box.setEscapeButton(fallback);
    box.exec();
    return box.clickedButton() == chosen;
}

void closeProgramDialogs()
{
    while (QWidget *popup = QApplication::activePopupWidget()) {
        // A popup that refuses to close would stay the active one and be found again on every
        // turn, so the loop stops instead.
        if (!popup->close())
            break;
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
}
