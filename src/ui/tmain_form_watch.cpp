// Keeping watch while armed, as the window shows it: what the watch found, the site's time, and
// the question whether to aim by an implausible site clock.
#include "ui/tmain_form.h"

#include "desktop/alerts.h"
#include "sniper/countdown.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace {
const QColor warningColor(255, 0, 0);
} // namespace

void TMain_Form::setUpWatch()
{
    ServerCas_Label = new QLabel(QStringLiteral("Čas serveru: neznámý"), Cas_Groupbox);
    ServerCas_Label->move(8, 38);
    ServerCas_Label->adjustSize();
    // Below the countdown, in the panel.
    PodleServeru_CheckBox = new QCheckBox(QStringLiteral("Mířit podle času serveru"), GroupBox4->parentWidget());
    PodleServeru_CheckBox->setGeometry(16, 612, 225, 17);
    PodleServeru_CheckBox->setChecked(true);
    Hlidani_Label = new QLabel(GroupBox4->parentWidget());
    Hlidani_Label->setGeometry(16, 634, 225, 60);
    Hlidani_Label->setWordWrap(true);
    Hlidani_Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    extendPanel(Hlidani_Label->geometry().bottom());

    connect(m_session, &CountdownSession::watchText, this, &TMain_Form::tellWatch);
    connect(m_session, &CountdownSession::siteClockChanged, this, &TMain_Form::showSiteTime);
    connect(m_session, &CountdownSession::siteClockQuestion, this, &TMain_Form::askAboutSiteClock);
    connect(Timer2, &QTimer::timeout, this, &TMain_Form::showSiteTime);
    connect(PodleServeru_CheckBox, &QCheckBox::toggled, m_session, &CountdownSession::setAimBySite);
}

void TMain_Form::extendPanel(int bottom)
{
    // The panel's content has a fixed size; what is added below the countdown makes it taller.
    QWidget *content = GroupBox4->parentWidget();
    content->setFixedHeight(qMax(content->height(), bottom + 8));
}

void TMain_Form::askAboutSiteClock(const QString &question)
{
    m_session->answerSiteClock(askBetween(question, QStringLiteral("Podle serveru"), QStringLiteral("Podle počítače"), this));
}

void TMain_Form::showSiteTime()
{
    const std::optional<ClockOffset> offset = m_session->siteOffset();
    if (!offset) {
        ServerCas_Label->setText(QStringLiteral("Čas serveru: neznámý"));
    } else {
        const qint64 now = fromDays(m_session->now()).toMSecsSinceEpoch();
        ServerCas_Label->setText(siteTimeText(now, *offset, QLocale::system().decimalPoint().at(0)));
    }
    QPalette palette = ServerCas_Label->palette();
    palette.setColor(QPalette::WindowText, offset && offsetNeedsWarning(*offset)
                                               ? warningColor
                                               : Cas_Groupbox->palette().color(QPalette::WindowText));
    ServerCas_Label->setPalette(palette);
    ServerCas_Label->adjustSize();
}

void TMain_Form::tellWatch(const QString &text, bool alert)
{
    Hlidani_Label->setText(text);
    if (alert)
        alertUser(this, QStringLiteral("Kavelin"), text);
}
