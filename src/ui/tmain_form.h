#pragma once

#include "browser/contextmenuparams.h"
#include "sniper/bidoutcome.h"
#include "session/countdownsession.h"
#include "ui/tmain_formhooks.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

#include <optional>

#include <functional>
#include <memory>

class ClickLabel;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class QWebEngineProfile;
class TChromium;
class TRadioGroup;
class TVistaAltFix;
class BidRecord;
class THistory_Form;
class ItemPage;
class QueueServer;
class TQueue_Form;

// The main window: the browser with its address box on the left, the control panel on the
// right, a status bar at the bottom. Each control's object name is its member's name, the name
// the rest of the program knows it by.
class TMain_Form : public QWidget
{
    Q_OBJECT
public:
    explicit TMain_Form(QWebEngineProfile *profile, TMain_FormHooks hooks = {}, QWidget *parent = nullptr);
    ~TMain_Form() override;

    // The about window, shown by "O programu"; the window does not own it.
    void setAboutWindow(QWidget *about) { m_about = about; }

    // The settings file, nastaveni.ini in the settings folder.
    QString SettingsPath() const;

    // The countdown the window shows.
    CountdownSession *session() const { return m_session; }

signals:
    // The page source of a request has arrived.
    void pageSourceArrived(quint64 request);
    // A fired bid has ended, sent or not.
    void bidFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks the browser for the main frame's HTML; it arrives in PageSource while events are
    // processed. Returns the request's number; pageSourceArrived() tells which one arrived last.
    quint64 RequestPageSource();
    quint64 lastPageSourceArrival() const { return m_lastSourceArrival; }

    // Controls.
    QWidget *Panel1;
    QPushButton *Button1;
    QScrollArea *ScrollBox1;
    QLabel *Label1;
    ClickLabel *Label3;
    QGroupBox *Cas_Groupbox;
    QLabel *AktulniCas_Label;
    QGroupBox *KonecAukce_GroupBox;
    QDateTimeEdit *doKonce_DTP;
    QPushButton *Button4;
    QCheckBox *Zitra_CheckBox;
    QPushButton *Button5;
    QGroupBox *GroupBox2;
    QLabel *Label5;
    QLineEdit *Sekund1_Edit;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    QLineEdit *castka1_edit;
    QLabel *Label10;
    QGroupBox *GroupBox5;
    QLabel *Label17;
    ClickLabel *Label18;
    TRadioGroup *Mod_RadioGroup;
    QGroupBox *GroupBox4;
    QLabel *Stav_Label;
    QPushButton *Odpocitavat_BTT;
    QWidget *Panel2;
    QLineEdit *adress;
    TChromium *Chromium1;
    QStatusBar *StatusBar1;
    QTimer *Timer1;                    // the session's tick
    QTimer *Timer2;
    QTimer *UdrzovaniSpojeni_Timer;    // the session's keep-alive
    TVistaAltFix *VistaAltFix1;
    QLabel *ServerCas_Label;
    QCheckBox *PodleServeru_CheckBox;
    QLabel *Hlidani_Label;
    QPushButton *Historie_BTT;
    QPushButton *OveritPozice_BTT;
    QPushButton *Pridat_BTT;
    QPushButton *Fronta_BTT;
    QueueServer *Fronta = nullptr;

    // Handlers.
    void FormCreate();
    void Button1Click();
    void Label3Click();
    void Label18Click();
    void Button4Click();
    void Mod_RadioGroupClick();
    void Timer2Timer();
    bool adressKeyPress(QKeyEvent *event);
    void Chromium1AddressChange(TChromium *sender, const QString &url, bool mainBrowser);
    void Chromium1BeforeBrowse(TChromium *sender, const QUrl &url, bool isMainFrame, bool isRedirect, bool &result);
    void Chromium1KeyEvent(TChromium *sender, QKeyEvent *event, bool &result);
    void Chromium1BeforeContextMenu(TChromium *sender, const ContextMenuParams &params, QMenu *model);
    void Chromium1ContextMenuCommand(TChromium *sender, const ContextMenuParams &params, int commandId,
                                     Qt::KeyboardModifiers eventFlags, bool &result);
    void Odpocitavat_BTTClick();
    void Pridat_BTTClick();
    void Fronta_BTTClick();
    void OveritPozice_BTTClick();
    void Button5Click();
    void Timer1Timer();
    void UdrzovaniSpojeni_TimerTimer();

    void createControls(QWebEngineProfile *profile);
    void createSession(TMain_FormHooks hooks);
    void setUpQueue();
    void armFromPanel();
    void armQueued(const ArmRequest &request);
    ArmRequest panelRequest() const;
    PanelValues panelValues() const;
    void showState(CountdownSession::State state);
    void endRead(const QTime &end, bool tomorrowTicked);
    void createPanel(QWidget *content);
    void createTabOrder();
    void nameControls();
    void connectHandlers();
    void showDisarmed();
    void endTimeChanged();
    bool allowed(const QList<ArmProblem> &problems);
    void showOutcome(const BidResult &result, bool itemBidSent);
    void setUpWatch();
    void extendPanel(int bottom);
    void askAboutSiteClock(const QString &question);
    void showSiteTime();
    void tellWatch(const QString &text, bool alert);
    void setUpHistory();
    void setUpVerify();
    void recordNotSaved(const std::shared_ptr<const BidRecord> &record, const QString &reason);
    void showHistory();

    // State shared by the window's handlers.
    QString PageSource;

    CountdownSession *m_session = nullptr;
    ItemPage *m_itemPage = nullptr;
    QPointer<TQueue_Form> m_queueWindow;
    QPointer<QWidget> m_about;
    bool m_closing = false;
    bool m_readingEndTime = false;
    bool m_tomorrowTickedByProgram = false;
    // The records this run could not write, and the history window.
    QList<std::shared_ptr<const BidRecord>> m_unsavedRecords;   // this run's, for the history
    QPointer<THistory_Form> m_history;
    quint64 m_sourceRequests = 0;
    quint64 m_lastSourceArrival = 0;
};
