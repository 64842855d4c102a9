/*
 * Tests the about window TAbout_Form built over a version file in a temporary folder: its size,
 * layout and text as created, that closing only hides it, the box for a missing file, and the
 * arguments it hands to zjistiVerzi when the update button is pressed. initTestCase sets the
 * application display name and KAVELIN_MAKER_SITE once. init rewrites the version file and clears
 * the recorded zjistiVerzi calls before every test, so a test that overwrites the file or clicks
 * the button leaves nothing behind for the next one.
 */
#include "messageboxanswerer.h"
#include "ui/tabout_form.h"
#include "zjistiverzi_double.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

class TestAboutForm : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Replaces the whole version file with content; every test opens the form on this same file.
    void writeVersion(const QByteArray &content)
    {
        QFile file(m_dir.filePath(QStringLiteral("kavelin.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The display name is the title expected on the missing-file error box.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Kavelin"));
        // The form builds its addresses from this variable, as the expected kavelin.example
        // addresses in the checks below show.
        qputenv("KAVELIN_MAKER_SITE", "https://kavelin.example");
    }
    void init()
    {
        zjistiVerziCalls.clear();
        writeVersion("1.2.3\n4.5.6\n");
    }

    void windowAsCreated()
    {
        TAbout_Form form(m_dir.filePath(QStringLiteral("kavelin.txt")), QString());
        QVERIFY(form.isHidden());
        QCOMPARE(form.windowTitle(), QStringLiteral("O programu"));
        QCOMPARE(form.size(), QSize(668, 304));
        QVERIFY(!form.testAttribute(Qt::WA_QuitOnClose));
        // The text down the left side, the version and the button beside it, all inside.
        const QRect memo = form.Memo1->geometry();
        QCOMPARE(memo.height(), form.height());
        QVERIFY(form.rect().contains(memo));
        QVERIFY(form.Memo1->font().fixedPitch());
        QCOMPARE(form.Memo1->font().pixelSize(), 11);
        QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!form.Memo1->isReadOnly());
        QVERIFY(form.Label3->x() > memo.right());
        QCOMPARE(form.Label3->text(), QStringLiteral("Verze programu: 12.3"));
        QCOMPARE(form.Button2->text(), QStringLiteral("Zkontrolovat aktualizace"));
        QVERIFY(form.Button2->x() > memo.right());
        QVERIFY(form.Button2->y() > form.Label3->y());
        QVERIFY(form.rect().contains(form.Button2->geometry()));

        const QTextDocument *text = form.Memo1->document();
        QCOMPARE(text->blockCount(), 12);
        // Turns a 1-based line number into the document's 0-based block, so line(1) reads block 0.
        const auto line = [text](int n) { return text->findBlockByNumber(n - 1).text(); };
        QCOMPARE(line(1), QStringLiteral("Kavelin"));
        // QVERIFY2 carries the line number, so a failure names which line was not empty.
        for (int empty : {2, 6, 8, 11, 12})
            QVERIFY2(line(empty).isEmpty(), qPrintable(QString::number(empty)));
        for (int contact : {3, 4, 5})
            QVERIFY(!line(contact).isEmpty());
        QCOMPARE(line(7), QString(48, QLatin1Char('-')));
        QCOMPARE(line(9), QStringLiteral("Návod k použití je dostupný na adrese "));
        QCOMPARE(line(10), QStringLiteral("https://kavelin.example/kavelin.php"));
    }

    // The version file is read once, when the window is created.
    void closingOnlyHides()
    {
        // A QPointer goes null if closing deletes the form, which the check after close relies on;
        // the test deletes the form itself at the end.
        QPointer<TAbout_Form> form = new TAbout_Form(m_dir.filePath(QStringLiteral("kavelin.txt")), QString());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Overwritten while the form is open: the label must still show what was read at
        // construction.
        writeVersion("9.9");
        QVERIFY(form->close());
        QVERIFY(form);
        QVERIFY(form->isHidden());
        form->show();
        QCOMPARE(form->Label3->text(), QStringLiteral("Verze programu: 12.3"));
        delete form;
    }

    void missingVersionFile()
    {
        QTemporaryDir empty;
        // The answerer records each message box shown while it lives, so the box raised inside the
        // constructor is caught.
        MessageBoxAnswerer answerer;
        TAbout_Form form(empty.filePath(QStringLiteral("kavelin.txt")), QString());
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.first().text, QStringLiteral("File not found."));
        QCOMPARE(answerer.seen.first().title, QStringLiteral("Kavelin"));
        QCOMPARE(answerer.seen.first().icon, QMessageBox::Critical);
        // With no file the label is left empty, not even given its prefix.
        QCOMPARE(form.Label3->text(), QString());
        // Lets pending events run, so a second, later box would be recorded too.
        answerer.settle();
        QCOMPARE(answerer.seen.size(), 1);
    }

    void emptyVersionFileIsNoError()
    {
        // An empty file yields just the label's prefix and raises no box, unlike a missing one.
        writeVersion("");
        MessageBoxAnswerer answerer;
        TAbout_Form form(m_dir.filePath(QStringLiteral("kavelin.txt")), QString());
        QCOMPARE(form.Label3->text(), QStringLiteral("Verze programu: "));
        answerer.settle();
        QVERIFY(answerer.seen.isEmpty());
    }

    void updateCheckArguments_data()
    {
        QTest::addColumn<bool>("tempSet");
        QTest::addColumn<QByteArray>("temp");
        QTest::newRow("TEMP as the environment has it") << true << QByteArray("/var/tmp/dočasné/");
        QTest::newRow("TEMP unset") << false << QByteArray();
        QTest::newRow("TEMP empty") << true << QByteArray();
    }
    void updateCheckArguments()
    {
        QFETCH(bool, tempSet);
        QFETCH(QByteArray, temp);
        // TEMP is saved first so the process environment can be put back before any comparison
        // runs.
        const QByteArray saved = qgetenv("TEMP");
        const bool wasSet = qEnvironmentVariableIsSet("TEMP");
        if (tempSet)
            qputenv("TEMP", temp);
        else
            qunsetenv("TEMP");

        TAbout_Form form(m_dir.filePath(QStringLiteral("kavelin.txt")), QString());
        // Two clicks check that a second check passes the same arguments and again starts with the
        // flag at 0.
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTest::mouseClick(form.Button2, Qt::LeftButton);

        // Restored before the comparisons: a failing QCOMPARE returns at once and would otherwise
        // leave TEMP changed for the later rows.
        if (wasSet)
            qputenv("TEMP", saved);
        else
            qunsetenv("TEMP");

        QCOMPARE(zjistiVerziCalls.size(), 2);
        const ZjistiVerziCall &call = zjistiVerziCalls.first();
        // remote and download are the maker site plus fixed paths; local is the version file's
        // folder in the file-name encoding.
        QCOMPARE(call.remote, QByteArray("https://kavelin.example/download/kavelin.txt"));
        QCOMPARE(call.local, QFile::encodeName(m_dir.path()) + "/kavelin.txt");
        QCOMPARE(call.download, QByteArray("https://kavelin.example/stazeni.php"));
        QVERIFY(!call.remoteNull && !call.localNull && !call.downloadNull);
        // An unset or empty TEMP is passed as null, and a set one is passed as it stands, accented
        // bytes included.
        QCOMPARE(call.tempNull, temp.isEmpty());
        QCOMPARE(call.temp, temp);
        QCOMPARE(call.notifyUser, 1);
        QVERIFY(!call.flagNull);
        QCOMPARE(call.flagOnEntry, 0);
        const ZjistiVerziCall &again = zjistiVerziCalls.last();
        QCOMPARE(again.remote, call.remote);
        QCOMPARE(again.local, call.local);
        QCOMPARE(again.download, call.download);
        QCOMPARE(again.temp, call.temp);
        QCOMPARE(again.tempNull, call.tempNull);
        QCOMPARE(again.flagOnEntry, 0);
        // Checking for updates leaves the version label as it was.
        QCOMPARE(form.Label3->text(), QStringLiteral("Verze programu: 12.3"));
    }
};

QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"
