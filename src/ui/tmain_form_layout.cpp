// Building the main window's controls: placement, texts, colours and tab order.
#include "ui/tmain_form.h"

#include "browser/tchromium.h"
#include "common/siteaddresses.h"
#include "common/timeformat.h"
#include "session/queueserver.h"
#include "ui/clicklabel.h"
#include "ui/labelfit.h"
#include "ui/tradiogroup.h"
#include "ui/tvistaaltfix.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Handed to the mode group's setColor in createPanel; that group starts on item 0, which
// panelRequest reads as the test mode.
const QColor testModeColor(255, 240, 179);

// Uses a pixel size rather than a point size, so text keeps the same pixel height at any screen
// scaling: 11 for the window and 16 for the status label.
QFont tahoma(int pixelSize)
{
    // Where Tahoma is missing, a sans-serif takes its place and the labels grow to their texts.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

// Parents the control first, so the geometry is in the parent's coordinates. It returns the same
// pointer with its own type so a call can stay inline: place(new QGroupBox(...), content, 16, 52,
// 225, 66) puts the box 16 pixels in and 52 down, 225 by 66.
template<typename T>
T *place(T *control, QWidget *parent, int left, int top, int width, int height)
{
    control->setParent(parent);
    control->setGeometry(left, top, width, height);
    return control;
}

// A label at its drawn place, wider when its text needs it.
template<typename T = QLabel>
T *label(const QString &text, QWidget *parent, int left, int top, int width, int height)
{
    // The label is parented before fitLabelToText runs, so it measures with the font it inherits
    // from the window.
    T *control = place(new T(text), parent, left, top, width, height);
    fitLabelToText(control);
    return control;
}

// Without autoFillBackground a child widget leaves the Window colour unpainted, and the parent
// shows through.
void setBackground(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

// The colour is set in the label's own palette, so the parent's text colour stays as it was.
void makeLink(ClickLabel *link, Qt::CursorShape cursor)
{
    QPalette p = link->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(p);
    link->setCursor(cursor);
}

} // namespace

void TMain_Form::createControls(QWebEngineProfile *profile)
{
    setWindowTitle(QStringLiteral("Kavelin"));
    // Set before any control is built, so every fitted label measures in Tahoma at 11 pixels.
    setFont(tahoma(11));

    // Right: the control panel, "O programu" at its bottom, the rest scrolling above it. The
    // panel is in the window before its controls are made, so they measure in the window's font.
    Panel1 = new QWidget(this);
    Panel1->setFixedWidth(285);
    Panel1->setAutoFillBackground(true);
    Button1 = new QPushButton(QStringLiteral("O programu"));
    Button1->setFixedHeight(33);
    ScrollBox1 = new QScrollArea(Panel1);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget;
    // 604 is the bottom edge of the lowest box, GroupBox4 (519 + 85). setUpQueue later raises this
    // height to at least 800 for its buttons, and the scroll area scrolls the rest.
    content->setFixedSize(257, 604);
    // setWidget comes before createPanel, which puts content under Panel1 and so under the window
    // before its labels are fitted.
    ScrollBox1->setWidget(content);
    createPanel(content);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // The stretch gives the scroll area all of the panel's height except Button1's fixed 33
    // pixels.
    panelLayout->addWidget(ScrollBox1, 1);
    panelLayout->addWidget(Button1);

    // Left: the address box over the browser.
    Panel2 = new QWidget;
    adress = new QLineEdit;
    adress->setFixedHeight(21);
    Chromium1 = new TChromium(profile);
    auto *browserLayout = new QVBoxLayout(Panel2);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->setSpacing(0);
    browserLayout->addWidget(adress);
    browserLayout->addWidget(Chromium1, 1);

    StatusBar1 = new QStatusBar;
    StatusBar1->setFixedHeight(19);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Only Panel2 stretches, so at the 789-pixel width the browser column gets 789 − 285 = 504
    // pixels.
    columns->addWidget(Panel2, 1);
    columns->addWidget(Panel1);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The columns take all of the height except the status bar's fixed 19 pixels.
    rows->addLayout(columns, 1);
    rows->addWidget(StatusBar1);

    // Only created here, with a one-second interval; it is not started.
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);

    // Restored, the client area is 789 x 769, centred on the desktop.
    const QRect desktop = screen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(789, 769), desktop));
    // Runs last, because the chain refers to controls that createPanel makes.
    createTabOrder();
}

void TMain_Form::createPanel(QWidget *content)
{
    Label1 = label(QStringLiteral("Nejprve se přihlašte!"), content, 144, 11, 100, 13);
    Label3 = label<ClickLabel>(QStringLiteral("Přejít na ") + auctionSiteAddress(), content, 16, 11, 116, 13);
    makeLink(Label3, Qt::PointingHandCursor);

    Cas_Groupbox = place(new QGroupBox(QStringLiteral("Aktuální čas počítače")), content, 16, 52, 225, 66);
    // Moved but left empty and unsized; its text is set elsewhere.
    AktulniCas_Label = new QLabel(Cas_Groupbox);
    AktulniCas_Label->move(8, 16);

    KonecAukce_GroupBox = place(new QGroupBox(QStringLiteral("Konec aukce")), content, 16, 124, 225, 77);
    doKonce_DTP = place(new QDateTimeEdit, KonecAukce_GroupBox, 8, 17, 69, 21);
    // Only a time shows, but the date set next stays in the dateTime() that panelRequest and
    // Button5Click read.
    doKonce_DTP->setDisplayFormat(longTimeFormat(QLocale::system()));
    doKonce_DTP->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(1, 0)));
    Button4 = place(new QPushButton(QStringLiteral("načíst čas")), KonecAukce_GroupBox, 83, 17, 62, 21);
    Zitra_CheckBox = place(new QCheckBox(QStringLiteral("zítra")), KonecAukce_GroupBox, 159, 19, 50, 17);
    Button5 = place(new QPushButton(QStringLiteral("Nyní + 15 sekund")), KonecAukce_GroupBox, 83, 46, 102, 20);

    GroupBox2 = place(new QGroupBox(QStringLiteral("Přihodit pevnou částku")), content, 14, 213, 227, 100);
    setBackground(GroupBox2, QColor(248, 248, 248));
    Label5 = label(QStringLiteral("Jakmile bude zbývat"), GroupBox2, 8, 28, 97, 13);
    // The default 5 seconds and 1 Kč are plain text; panelRequest passes the text as it stands,
    // and the session's check judges it.
    Sekund1_Edit = place(new QLineEdit(QStringLiteral("5")), GroupBox2, 110, 25, 33, 21);
    Label7 = label(QStringLiteral("sekund"), GroupBox2, 149, 28, 34, 13);
    Label8 = label(QStringLiteral("do konce času,"), GroupBox2, 9, 47, 72, 13);
    Label9 = label(QStringLiteral("přihoď přesně"), GroupBox2, 9, 66, 68, 13);
    castka1_edit = place(new QLineEdit(QStringLiteral("1")), GroupBox2, 87, 63, 49, 21);
    Label10 = label(QStringLiteral("Kč."), GroupBox2, 140, 66, 15, 13);

    GroupBox5 = place(new QGroupBox(QStringLiteral("Upozornění")), content, 16, 319, 225, 106);
    // Built without label() so that word wrap is already on when fitLabelToText measures it.
    Label17 = place(new QLabel(QStringLiteral("Pro správnou funkci programu nejdříve nastavte souřadnice.")),
                    GroupBox5, 16, 24, 189, 26);
    Label17->setWordWrap(true);
    fitLabelToText(Label17);
    Label18 = label<ClickLabel>(QStringLiteral("Více viz nápověda."), GroupBox5, 16, 64, 90, 13);
    makeLink(Label18, Qt::WhatsThisCursor);
    Label18->setAutoFillBackground(true);

    Mod_RadioGroup = place(new TRadioGroup(QStringLiteral("Mód programu"),
                                           {QStringLiteral("testovací mód - nepotvrdí se příhoz"),
                                            QStringLiteral("ostrý mód - dojde k potvrzení příhozu")}),
                           content, 16, 431, 225, 74);
    // Index 0 is the test mode; panelRequest treats only index 1 as live.
    Mod_RadioGroup->setItemIndex(0);
    Mod_RadioGroup->setColor(testModeColor);

    GroupBox4 = place(new QGroupBox(QStringLiteral("Odpočítávání")), content, 16, 519, 225, 85);
    GroupBox4->setFlat(true);
    setBackground(GroupBox4, Qt::white);
    // Twelve spaces give the fitted label a starting width; its 16-pixel font is set before the
    // fit so the width matches it. setStatus resizes the label to each status text.
    Stav_Label = place(new QLabel(QString(12, QLatin1Char(' '))), GroupBox4, 8, 57, 60, 19);
    Stav_Label->setFont(tahoma(16));
    fitLabelToText(Stav_Label);
    setBackground(Stav_Label, Qt::white);
    // The same caption as armCaption, to which showDisarmed resets the button.
    Odpocitavat_BTT = place(new QPushButton(QStringLiteral("Zapnout odpočet")), GroupBox4, 12, 26, 205, 25);
}

void TMain_Form::createTabOrder()
{
    // Only these controls are chained. Each pair is linked in turn, from Button1 to
    // Odpocitavat_BTT through to castka1_edit to adress, which makes 10 calls for 11 widgets.
    const QList<QWidget *> order = {Button1, Odpocitavat_BTT, Mod_RadioGroup->item(0), Mod_RadioGroup->item(1),
                                    doKonce_DTP, Button4, Zitra_CheckBox, Button5,
                                    Sekund1_Edit, castka1_edit, adress};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Every member named here must already exist, including Timer1, VistaAltFix1 and Fronta, which
// createControls does not make; Fronta is made in setUpQueue.
void TMain_Form::nameControls()
{
    // The names the program knows its controls by; whoever looks a control up uses them.
#define KAVELIN_NAME(control) control->setObjectName(QStringLiteral(#control))
    KAVELIN_NAME(Panel1);
    KAVELIN_NAME(Button1);
    KAVELIN_NAME(ScrollBox1);
    KAVELIN_NAME(Label1);
    KAVELIN_NAME(Label3);
    KAVELIN_NAME(Cas_Groupbox);
    KAVELIN_NAME(AktulniCas_Label);
    KAVELIN_NAME(KonecAukce_GroupBox);
    KAVELIN_NAME(doKonce_DTP);
    KAVELIN_NAME(Button4);
    KAVELIN_NAME(Zitra_CheckBox);
    KAVELIN_NAME(Button5);
    KAVELIN_NAME(GroupBox2);
    KAVELIN_NAME(Label5);
    KAVELIN_NAME(Sekund1_Edit);
    KAVELIN_NAME(Label7);
    KAVELIN_NAME(Label8);
    KAVELIN_NAME(Label9);
    KAVELIN_NAME(castka1_edit);
    KAVELIN_NAME(Label10);
    KAVELIN_NAME(GroupBox5);
    KAVELIN_NAME(Label17);
    KAVELIN_NAME(Label18);
    KAVELIN_NAME(Mod_RadioGroup);
    KAVELIN_NAME(GroupBox4);
    KAVELIN_NAME(Stav_Label);
    KAVELIN_NAME(Odpocitavat_BTT);
    KAVELIN_NAME(Panel2);
    KAVELIN_NAME(adress);
    KAVELIN_NAME(Chromium1);
    KAVELIN_NAME(StatusBar1);
    KAVELIN_NAME(Timer1);
    KAVELIN_NAME(Timer2);
    KAVELIN_NAME(UdrzovaniSpojeni_Timer);
    KAVELIN_NAME(VistaAltFix1);
    KAVELIN_NAME(ServerCas_Label);
    KAVELIN_NAME(PodleServeru_CheckBox);
    KAVELIN_NAME(Hlidani_Label);
    KAVELIN_NAME(Historie_BTT);
    KAVELIN_NAME(OveritPozice_BTT);
    KAVELIN_NAME(Pridat_BTT);
    KAVELIN_NAME(Fronta_BTT);
    KAVELIN_NAME(Fronta);
#undef KAVELIN_NAME
}
