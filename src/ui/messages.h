#pragma once

#include <QString>

class QWidget;

// The text of the error box: the message, with a full stop added when its last character
// sorts after ".".
QString errorBoxText(const QString &message);

// The error box shown for an error that no handler dealt with: title "Kavelin", error icon, OK.
void showErrorBox(const QString &message, QWidget *parent = nullptr);

// A plain message box of the program: title "Kavelin", no icon, one OK button; waits for it.
void showMessage(const QString &message, QWidget *parent = nullptr);

// A question of the program: title "Kavelin", no icon, buttons "Ano" and "Ne"; true for "Ano".
bool askYesNo(const QString &question, QWidget *parent = nullptr);

// A question with two answers of its own: title "Kavelin", no icon, a button for each; the second
// is the default (Enter), and Esc or closing the box count as it too. True for the first.
bool askBetween(const QString &question, const QString &first, const QString &second, QWidget *parent = nullptr);

// Closes the dialogs and menus the program has open, so that nothing holds input back from its
// main window.
void closeProgramDialogs();
