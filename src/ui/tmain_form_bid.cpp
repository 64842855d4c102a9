// The window's part of the bid: the panel read into a request for the countdown, its problems
// shown or asked, and what the countdown says shown.
#include "ui/tmain_form.h"

#include "browser/browserpage.h"
#include "browser/tchromium.h"
#include "desktop/alerts.h"
#include "sniper/bidqueue.h"
#include "sniper/countdown.h"
#include "ui/messages.h"
#include "session/queueserver.h"
#include "ui/tradiogroup.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor statusColor(0, 255, 0);
const QColor failureColor(255, 0, 0);
const QString armCaption = QStringLiteral("Zapnout odpočet");
const QString countdownCaption = QStringLiteral("Odpočítávání");

void setStatus(QLabel *label, const QString &text, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setText(text);
    label->adjustSize();
}

} // namespace

QString TMain_Form::SettingsPath() const
{
    return m_session->settingsPath();
}

void TMain_Form::Odpocitavat_BTTClick()
{
    if (m_session->isArmed()) {
        m_session->disarm(QStringLiteral("uživatel"));
        return;
    }
    armFromPanel();
}

void TMain_Form::armFromPanel()
{
    const ArmRequest request = panelRequest();
    // The queue is asked once the countdown's own problems are answered.
    if (!allowed(m_session->check(request)) || !allowed(Fronta->checkMoment(m_session->momentOf(request).target)))
        return;
    const ArmedTarget armed = m_session->arm(request);
    if (armed.tomorrowTicked && !Zitra_CheckBox->isChecked()) {
        Zitra_CheckBox->setChecked(true);
        m_tomorrowTickedByProgram = true;
    }
}

ArmRequest TMain_Form::panelRequest() const
{
    ArmRequest request;
    request.address = Chromium1->CurrentUrl();
    request.title = plainTitle(Chromium1->mainPage()->title());
    request.end = doKonce_DTP->dateTime();
    request.tomorrow = Zitra_CheckBox->isChecked();
    request.seconds = Sekund1_Edit->text();
    request.amount = castka1_edit->text();
    request.live = Mod_RadioGroup->ItemIndex() == 1;
    request.readAt = m_session->now();
    return request;
}

PanelValues TMain_Form::panelValues() const
{
    return {castka1_edit->text(), Mod_RadioGroup->ItemIndex() == 1, doKonce_DTP->dateTime(), Zitra_CheckBox->isChecked()};
}

bool TMain_Form::allowed(const QList<ArmProblem> &problems)
{
    // Each problem shown as found: one that stops the arming ends the questions.
    for (const ArmProblem &problem : problems) {
        if (problem.kind == ArmProblem::Kind::Fatal) {
            showMessage(problem.text, this);
            return false;
        }
        if (!askYesNo(problem.text, this))
            return false;
    }
    return true;
}

void TMain_Form::showState(CountdownSession::State state)
{
    if (state == CountdownSession::State::Armed) {
        setStatus(Stav_Label, QStringLiteral("ODPOČET JE ZAPNUTÝ"), statusColor);
        Odpocitavat_BTT->setText(QStringLiteral("Zastavit odpočítávání"));
    } else if (state == CountdownSession::State::Disarmed) {
        setStatus(Stav_Label, QString(), statusColor);
        showDisarmed();
    }
}

void TMain_Form::showDisarmed()
{
    Odpocitavat_BTT->setText(armCaption);
    GroupBox4->setTitle(countdownCaption);
}

void TMain_Form::Button5Click()
{
    doKonce_DTP->setDateTime(fromDays(nowPlus15Seconds(m_session->now(), toDays(doKonce_DTP->dateTime()))));
    endTimeChanged();
}

void TMain_Form::endTimeChanged()
{
    // A new end time: "zítra" ticked by an earlier arming no longer says anything about it.
    if (m_tomorrowTickedByProgram)
        Zitra_CheckBox->setChecked(false);
    m_tomorrowTickedByProgram = false;
}

void TMain_Form::endRead(const QTime &end, bool tomorrowTicked)
{
    // The page showed another end while armed: the panel shows what the countdown is armed for.
    doKonce_DTP->setTime(end);
    if (tomorrowTicked && !Zitra_CheckBox->isChecked()) {
        Zitra_CheckBox->setChecked(true);
        m_tomorrowTickedByProgram = true;
    }
}

void TMain_Form::Timer1Timer()
{
    m_session->tick();
}

void TMain_Form::showOutcome(const BidResult &result, bool itemBidSent)
{
    // A countdown armed during the bid's pauses stays shown as armed; the outcome goes to a box.
    if (!m_session->isArmed()) {
        setStatus(Stav_Label, outcomeStatus(result, itemBidSent), result.ok() ? statusColor : failureColor);
        showDisarmed();
    }
    const QString late = latenessText(result);
    alertUser(this, QStringLiteral("Kavelin"),
              result.ok() ? QStringLiteral("Příhoz byl odeslán.") + (late.isEmpty() ? QString() : QLatin1Char(' ') + late)
                          : failureMessage(result, itemBidSent));
    if (!result.ok())
        showMessage(failureMessage(result, itemBidSent), this);
}

void TMain_Form::UdrzovaniSpojeni_TimerTimer()
{
    m_session->keepAlive();
}
