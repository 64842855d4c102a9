#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Answers the message boxes that code under test opens with exec(): it notes each box's
// title, text and buttons, then presses the button with the given caption (or the first, or
// with theDefault as the caption the box's default, as Enter would).
class MessageBoxAnswerer : public QObject
{
public:
    struct Seen {
        QString title;
        QString text;
        QStringList buttons;
        QMessageBox::Icon icon;
        QString defaultButton;
    };
    static inline const QString theDefault = QStringLiteral("<the default button>");

    explicit MessageBoxAnswerer(const QString &answer = QString())
        : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::check);
        m_timer.start(20);
    }

    QList<Seen> seen;

    // Lets every event posted so far run (a box that the code under test left for later
    // opens in one of them), then looks once more: from here on, seen holds every box that
    // opened up to now.
    void settle()
    {
        bool reached = false;
        QMetaObject::invokeMethod(this, [&reached] { reached = true; }, Qt::QueuedConnection);
        (void)QTest::qWaitFor([&reached] { return reached; });
        check();
        // A box shown without blocking is no modal widget; it counts all the same.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                answer(box);
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Seen &box : seen)
            out.append(box.text);
        return out;
    }

private:
    void check()
    {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            answer(box);
    }

    void answer(QMessageBox *box)
    {
        if (box == m_last)
            return;
        m_last = box;
        Seen entry{box->windowTitle(), box->text(), {}, box->icon(), {}};
        QAbstractButton *press = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            entry.buttons.append(button->text());
            if (button->text() == m_answer)
                press = button;
        }
        if (box->defaultButton())
            entry.defaultButton = box->defaultButton()->text();
        if (m_answer == theDefault)
            press = box->defaultButton();
        if (!press && !box->buttons().isEmpty())
            press = box->buttons().first();
        seen.append(entry);
        if (press)
            press->click();
    }

    QString m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};
