#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/tchromium.h"
#include "fakeauctionsite.h"
#include "messageboxanswerer.h"
#include "sniper/countdown.h"
#include "mainwindowtest.h"
#include "shortpauses.h"
#include "ui/tmain_form.h"
#include "ui/tradiogroup.h"
#include "webtest.h"
#include "webwait.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {
using webtest::pageTimeout;
using Page = FakeAuctionSite::ItemPage;

QString withoutBlanks(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}
} // namespace

// Taught once on the plain item page, the bid goes to the item on pages built otherwise, with
// the real window, the real browser and real input through the X server: the exact amount
// reaches the site and nothing else is touched.
class TestItemPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_site.start());
        QVERIFY(m_dir.isValid());
        TMain_FormHooks hooks;
        hooks.SettingsFolder = m_dir.path();
        hooks.RecordsFolder = QDir(m_dir.path()).filePath(QStringLiteral("prihozy"));
        m_form = new TMain_Form(&m_profile, hooks);
        // The bid on the real page, its fixed pauses cut short: what is looked at is what it finds.
        const auto real = m_form->session()->hooks().OpenBidEnvironment;
        m_form->session()->hooks().OpenBidEnvironment = [real] { return std::make_unique<ShortPauses>(real()); };
        m_form->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        // The user's routine, through the window's own capture: the field and the bid button on
        // the plain item page, the confirm button on the confirmation page.
        load(m_site.itemUrl());
        teach(1, FakeAuctionSite::amountField);
        teach(2, FakeAuctionSite::bidButton);
        load(m_site.confirmationUrl(QStringLiteral("0")));
        teach(3, FakeAuctionSite::confirmButton);
        QCOMPARE(m_answerer.texts(), QStringList(3, QStringLiteral("Pozice byly uloženy.")));
        m_answerer.seen.clear();
    }

    void cleanupTestCase()
    {
        delete m_form;
    }

    // What an earlier case left unanswered is not this case's.
    void init()
    {
        m_answerer.seen.clear();
    }

    void theBidFindsWhatWasTaught_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("live");
        QTest::newRow("form pushed down by a long title") << int(Page::LongTitle) << "4711" << false;
        QTest::newRow("button disabled until an amount is typed") << int(Page::DisabledButton) << "812" << false;
        QTest::newRow("field grouping the digits") << int(Page::Grouping) << "4711" << false;
        QTest::newRow("field prefilled with the least bid") << int(Page::Prefilled) << "1500" << false;
        QTest::newRow("form in a web component") << int(Page::Shadow) << "2222" << false;
        QTest::newRow("form in a frame") << int(Page::Frame) << "3333" << false;
        QTest::newRow("a decoy where the form stood") << int(Page::Decoy) << "650" << false;
        QTest::newRow("confirmation in the same page") << int(Page::InPageConfirmation) << "975" << true;
    }
    void theBidFindsWhatWasTaught()
    {
        QFETCH(int, kind);
        QFETCH(QString, amount);
        QFETCH(bool, live);
        const QByteArray path = m_site.addItemPage(Page(kind));
        load(m_site.url(path));
        m_site.clear();
        QVERIFY(fire(amount, live));
        // No question at arming, no failure; what was said tells why when there was.
        QVERIFY2(control<QLabel>(m_form, "Stav_Label")->text() == QStringLiteral("HOTOVO") && m_answerer.texts().isEmpty(),
                 qPrintable(control<QLabel>(m_form, "Stav_Label")->text() + QLatin1Char(' ')
                            + m_answerer.texts().join(QLatin1Char('|'))));
        QTRY_COMPARE_WITH_TIMEOUT(m_site.bids().size(), 1, pageTimeout);
        const QList<FakeAuctionSite::Arrival> bids = m_site.bids();
        QCOMPARE(bids.first().item, QString::fromUtf8(path));
        QCOMPARE(withoutBlanks(bids.first().amount), amount);
        if (live) {
            QTRY_COMPARE_WITH_TIMEOUT(m_site.confirmations().size(), 1, pageTimeout);
            QCOMPARE(m_site.confirmations().first().amount, amount);
        }
        QVERIFY(m_site.bidsFor(FakeAuctionSite::decoyItem).isEmpty());
    }

    void aLinkLaidOverTheButtonAfterThePasteIsNeverClicked()
    {
        const QByteArray path = m_site.addItemPage(Page::Toast);
        load(m_site.url(path));
        m_site.clear();
        QVERIFY(fire(QStringLiteral("4711"), false));
        QCOMPARE(control<QLabel>(m_form, "Stav_Label")->text(), QStringLiteral("NEPŘIHOZENO"));
        QVERIFY2(m_answerer.texts().value(0).contains(QStringLiteral("Přes pozici 2")), qPrintable(m_answerer.texts().join('|')));
        QCOMPARE(browserOf(m_form)->mainPage()->url(), m_site.url(path));
        QVERIFY(m_site.bids().isEmpty());
    }

    void aBoxOfThePageEndsTheBidAndIsLeftToTheUser()
    {
        const QByteArray path = m_site.addItemPage(Page::QuestionOnFocus);
        load(m_site.url(path));
        m_site.clear();
        QVERIFY(fire(QStringLiteral("4711"), false));
        // Told while the page's own box still waits for its answer.
        QCOMPARE(control<QLabel>(m_form, "Stav_Label")->text(), QStringLiteral("NEPŘIHOZENO"));
        QVERIFY2(m_answerer.texts().value(0).contains(QStringLiteral("„Opravdu chcete přihodit?“")) &&
                 m_answerer.texts().value(1) == QStringLiteral("Opravdu chcete přihodit?"),
                 qPrintable(m_answerer.texts().join(QLatin1Char('|'))));
        QVERIFY(m_site.bids().isEmpty());
    }

    void checkingThePositionsShowsWhatIsFound()
    {
        load(m_site.url(m_site.addItemPage(Page::LongTitle)));
        control<QPushButton>(m_form, "OveritPozice_BTT")->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_answerer.texts().size(), 1, pageTimeout);
        const QString text = m_answerer.texts().first();
        QVERIFY2(text.contains(QStringLiteral("Pozice 1 (pole pro výši příhozu): nalezen prvek <input id=\"amount\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Pozice 2 (tlačítko Přihodit na stránce zboží): nalezen prvek <button id=\"bid\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("se hledá až na stránce potvrzení")), qPrintable(text));
        // Outlined in the page: what was found, not what stands where it was taught.
        const QString outlines = webtest::runJs(*browserOf(m_form)->mainPage(),
            QStringLiteral("['amount', 'bid', 'search', 'watch'].map(function (id) {"
                           " return document.getElementById(id).style.outlineStyle || '-'; }).join(' ')")).toString();
        QCOMPARE(outlines, QStringLiteral("solid solid - -"));
    }

private:
    void load(const QUrl &url)
    {
        // A page that the last bid set loading may finish over this one: loaded until it stands.
        QWebEnginePage &page = *browserOf(m_form)->mainPage();
        QTRY_VERIFY_WITH_TIMEOUT(webtest::loadAndWait(page, url) && page.url() == url, pageTimeout);
    }

    void teach(int position, const QRect &onPage)
    {
        QVERIFY(teachAt(m_form, position, onPage));
    }

    // Arms for an end an hour ahead, then lets the moment come at once; true once the bid ended.
    bool fire(const QString &amount, bool live)
    {
        control<QLineEdit>(m_form, "castka1_edit")->setText(amount);
        control<TRadioGroup>(m_form, "Mod_RadioGroup")->setItemIndex(live ? 1 : 0);
        control<QDateTimeEdit>(m_form, "doKonce_DTP")->setDateTime(QDateTime::currentDateTime().addSecs(3600));
        QSignalSpy finished(m_form, &TMain_Form::bidFinished);
        control<QPushButton>(m_form, "Odpocitavat_BTT")->click();
        if (!m_form->session()->isArmed())
            return false;
        // The site's clock is known before the moment, as on a page loaded a while ago.
        if (!QTest::qWaitFor([this] { return m_form->session()->siteOffset().has_value(); }, pageTimeout))
            return false;
        m_form->session()->aimAt(m_form->session()->hooks().Now() - 1.0 / 86400000.0 * 2);
        m_form->session()->tick();
        return finished.size() == 1;
    }

    FakeAuctionSite m_site;
    QTemporaryDir m_dir;
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
    MessageBoxAnswerer m_answerer;
};

KAVELIN_WEBTEST_MAIN(TestItemPages)
#include "tst_itempages.moc"
