// The queue of bids in the window: "Přidat do fronty" adds the page in view with the panel's
// values, "Fronta příhozů" opens the queue's window, and a served bid is shown in the panel and
// armed from it as the user would arm it.
#include "ui/tmain_form.h"

#include "desktop/sleepinhibitor.h"
#include "session/queueserver.h"
#include "ui/messages.h"
#include "ui/tqueue_form.h"
#include "ui/tradiogroup.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

void TMain_Form::setUpQueue()
{
    // Under the countdown, below keeping watch and the history.
    QWidget *content = GroupBox4->parentWidget();
    content->setFixedHeight(qMax(content->height(), 800));
    Pridat_BTT = new QPushButton(QStringLiteral("Přidat do fronty"), content);
    Pridat_BTT->setGeometry(16, 733, 225, 25);
    Fronta_BTT = new QPushButton(QStringLiteral("Fronta příhozů"), content);
    Fronta_BTT->setGeometry(16, 763, 225, 25);
    Fronta = new QueueServer(QueueServer::defaultPath(), m_session, m_itemPage, new SleepInhibitor(this), this);
    connect(Pridat_BTT, &QPushButton::clicked, this, &TMain_Form::Pridat_BTTClick);
    connect(Fronta_BTT, &QPushButton::clicked, this, &TMain_Form::Fronta_BTTClick);
    connect(Fronta, &QueueServer::told, this, &TMain_Form::tellWatch);
    connect(Fronta, &QueueServer::startNotice, this, [this](const QString &text) { showMessage(text, this); });
    connect(Fronta, &QueueServer::armingWanted, this, &TMain_Form::armQueued);
}

void TMain_Form::Pridat_BTTClick()
{
    const QString refused = Fronta->add(panelRequest());
    if (!refused.isEmpty())
        showMessage(refused, this);
}

void TMain_Form::Fronta_BTTClick()
{
    if (!m_queueWindow)
        m_queueWindow = new TQueue_Form(Fronta->store(), m_session->hooks().Now, this);
    m_queueWindow->refresh();
    m_queueWindow->show();
    m_queueWindow->raise();
    m_queueWindow->activateWindow();
}

void TMain_Form::armQueued(const ArmRequest &request)
{
    // The panel shows the queued bid, and the countdown is armed from it.
    doKonce_DTP->setDateTime(request.end);
    Zitra_CheckBox->setChecked(request.tomorrow);
    Sekund1_Edit->setText(request.seconds);
    castka1_edit->setText(request.amount);
    Mod_RadioGroup->setItemIndex(request.live ? 1 : 0);
    Mod_RadioGroupClick();
    armFromPanel();
}
