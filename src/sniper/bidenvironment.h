#pragma once

#include "sniper/pageproof.h"
#include "sniper/pagetarget.h"

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

// Where a position stands on the page now, and what is there.
struct Aim
{
    enum class Status {
        Found,       // target is what the bid acts on; pixel where
        Missing,     // no element of the page is the one taught; detail: what stands at its place now
        Ambiguous,   // several are, equally; tied: how many
        Covered,     // found, but a point at its centre hits something else; detail: what
    };
    Status status = Status::Found;
    QPoint pixel;          // on the screen
    PageTarget target;     // the element, then its ancestors
    QString detail;
    int tied = 0;
};

// What the bid needs from the program around it besides the input: the clipboard, the event
// loop, the window, the page and the window system's view of what lies where. Every wait in it
// lets the browser go on working.
class BidEnvironment
{
public:
    virtual ~BidEnvironment() = default;

    virtual void setClipboard(const QString &text) = 0;
    // One round of the waiting events: what lets the browser see the keys.
    virtual void processEvents() = 0;
    // A short wait between those rounds.
    virtual void sleep(int ms) = 0;
    // A pause during which the window and the browser go on.
    virtual void pause(int ms) = 0;
    // Waits until the click just sent has reached the program (or gives up after a while).
    virtual void awaitClick() = 0;

    // Restores, raises and activates the program's window.
    virtual void bringWindowForward() = 0;
    // The screen pixel where position was taught, as the window stands now; nothing when it was
    // never taught.
    virtual std::optional<QPoint> screenPixel(int position) = 0;
    // Position was taught with a description of its element, to be looked up by what it is.
    virtual bool described(int position) = 0;
    // Position on the page as it stands: the taught element looked up and brought into view;
    // for a position taught without a description, the page scrolled back to where it was
    // taught and what lies at its point. Nothing when the page did not answer.
    virtual std::optional<Aim> aim(int position) = 0;
    // Positions looked up together, the last of them where the page stands afterwards; the
    // same as aim for each in turn, in fewer trips to the page where it can. Nothing when the
    // page did not answer.
    virtual std::optional<QList<Aim>> aimAll(const QList<int> &positions)
    {
        return eachAim(positions, [this](int position) { return aim(position); });
    }
    // Position again, once aim has found it: where that element stands now, looked up anew
    // only when it is gone.
    virtual std::optional<Aim> aimAgain(int position) { return aim(position); }
    // Positions again, once aimAll has found them, in one trip to the page where it can; the
    // last of them where the page stands afterwards.
    virtual std::optional<QList<Aim>> aimAllAgain(const QList<int> &positions)
    {
        return eachAim(positions, [this](int position) { return aimAgain(position); });
    }
    // The value of the field that aim(position) found; nothing when the page did not answer or
    // no field is there.
    virtual std::optional<QString> valueAt(int position) = 0;
    // The page as it stands, in one trip: its address and the field and the bid button that the
    // last look found (focus, value, form). Nothing when the page did not answer.
    virtual std::optional<PageProof> prove() = 0;
    // What the confirmation says around the confirm button that aim(position) found. Nothing
    // when the page did not answer or the button is gone.
    virtual std::optional<ConfirmationText> confirmationText(int position) = 0;
    // The text of a box (an alert, a question) that the page opened during the bid, which holds
    // the page until the user answers it; nothing while there is none.
    virtual std::optional<QString> pageBox() = 0;
    // The first of pixels at which another window shows over the program's, or -1.
    virtual int firstCovered(const QList<QPoint> &pixels) = 0;
    // The program's window has the keyboard.
    virtual bool hasKeyboard() = 0;
    // The bid button was clicked: from now on a page that loads is the confirmation page.
    virtual void bidClicked() = 0;
    // Waits up to ms for the confirmation page to have loaded.
    virtual bool awaitConfirmationPage(int ms) = 0;
    // A page started loading after the bid button was clicked and has not finished yet.
    virtual bool pageLoading() = 0;
    // A page started loading after the bid button was clicked: the item page is gone.
    virtual bool pageChanged() = 0;
    // The window was closed: no more input.
    virtual bool abandoned() = 0;
    // A steady clock in milliseconds: checks made during a pause count towards it.
    virtual qint64 clockMs() = 0;
    // A step of the bid for its record: what was checked and found, what was sent.
    virtual void note(const QString &event, const QJsonObject &fields = {}) { Q_UNUSED(event) Q_UNUSED(fields) }

private:
    // Each position aimed at by one in turn; nothing as soon as the page does not answer.
    template <typename AimOne>
    static std::optional<QList<Aim>> eachAim(const QList<int> &positions, AimOne aimOne)
    {
        QList<Aim> aims;
        for (int position : positions) {
            const std::optional<Aim> one = aimOne(position);
            if (!one)
                return std::nullopt;
            aims.append(*one);
        }
        return aims;
    }
};
