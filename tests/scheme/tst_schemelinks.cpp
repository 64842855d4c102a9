/*
 * Loads folder listings of the local scheme in a real QWebEngineView, on a profile built by
 * browserruntime::createProfile, and clicks their links with the mouse. Each click must open the
 * entry whose name the link shows, including names with plus, hash, question mark, a byte that is
 * not UTF-8, and a subfolder whose name has a space, plus and percent. initTestCase builds that
 * folder and shows the view once for all tests. The second test fills a folder with more rows than
 * two script elements hold, then checks in the page that every entry is listed once and that the
 * columns of the three tables line up.
 */
#include "nativefile.h"
#include "schemewebtest.h"

#include "app/browserruntime.h"
#include "scheme/listingpage.h"
#include "webtest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace schemewebtest;

// Listing pages as the user meets them on the program's profile: every link, clicked with the
// mouse, opens the entry it shows, and a large folder is listed whole in aligned columns.
class TestSchemeLinks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid() && m_cache.isValid());
        // Uses the canonical path, so the "Index of" heading expected for the folder row is built
        // from the path with links resolved.
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        QVERIFY(QDir(m_root).mkpath(QStringLiteral("names/sub dir+%")));
        // The names are joined as bytes, so the 0xFF name reaches the file system unchanged.
        const QByteArray names = QFile::encodeName(m_root) + "/names/";
        for (const auto &[name, content] : std::initializer_list<std::pair<QByteArray, QByteArray>>{
                 {"plus+sign.txt", "plus"}, {"plus sign.txt", "space"},
                 {"a#b.txt", "hash"}, {"a?b.txt", "question"}, {"\xFF-raw.txt", "raw bytes"},
                 {"README", "P\xC5\x99" "e\xC4\x8D" "ti m\xC4\x9B"}, {"sub dir+%/inner.txt", "inner"}})
            QVERIFY(writeNativeFile(names + name, content));

        m_profile = browserruntime::createProfile(m_cache.path());
        m_view = new QWebEngineView;
        // The view is the page's parent and deletes it; cleanupTestCase deletes the view before
        // the profile, so the page is gone before its profile.
        m_page = new QWebEnginePage(m_profile, m_view);
        m_view->setPage(m_page);
        m_view->resize(1000, 700);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
    }

    void cleanupTestCase()
    {
        delete m_view;
        delete m_profile;
    }

    void clickedLinkOpensItsEntry_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("content");  // the page's text after the click
        QTest::newRow("plus") << "plus+sign.txt" << "plus";
        QTest::newRow("hash") << "a#b.txt" << "hash";
        QTest::newRow("question mark") << "a?b.txt" << "question";
        // The listing shows U+FFFD in place of the raw byte, but the link must still open the
        // raw-named file.
        QTest::newRow("not UTF-8") << QStringLiteral("\uFFFD-raw.txt") << "raw bytes";
        // A file with no extension is shown as text and its UTF-8 bytes decoded.
        QTest::newRow("unknown type shown as text") << "README" << QStringLiteral("P\u0159e\u010Dti m\u011B");
        // A folder opens its own listing, compared by page title.
        QTest::newRow("folder") << "sub dir+%/" << "Index of " + m_root + "/names/sub dir+%/";
    }

    void clickedLinkOpensItsEntry()
    {
        QFETCH(QString, shown);
        QFETCH(QString, content);
        // Each row starts from a fresh load of the names listing.
        QVERIFY(load(*m_page, localUrl(m_root + QStringLiteral("/names/"))));
        // Finds the link whose text equals shown, scrolls it into view and returns its centre.
        // shown is quoted as a JSON array and the brackets stripped, which gives a JavaScript
        // string literal: ["a#b.txt"] becomes "a#b.txt".
        const QVariantList box = runJs(*m_page, QStringLiteral(
            "var a = Array.from(document.querySelectorAll('a')).find(l => l.textContent == %1);"
            "a.scrollIntoView(); var r = a.getBoundingClientRect(); [r.left + r.width / 2, r.top + r.height / 2]")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{shown}).toJson(QJsonDocument::Compact)).mid(1).chopped(1))).toList();
        QCOMPARE(box.size(), 2);
        QVERIFY(webtest::loadAndWait(*m_page, [&] {
            // The click goes to focusProxy, the widget that takes the view's input, at the link's
            // centre.
            QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
        }));
        // Listings are compared by title, files by their body text.
        const QString text = runJs(*m_page, QStringLiteral("document.title.startsWith('Index of') ? document.title"
                                                           " : document.body.textContent")).toString();
        QCOMPARE(text, content);
    }

    // Past one script element's rows the listing goes on in tables of its own: every entry is
    // there, once, and the columns of all tables line up.
    void largeFolderListedWholeInAlignedColumns()
    {
        // Two full script elements plus 10 rows, so the listing needs a third table.
        const int files = listingpage::rowsPerScript * 2 + 10;
        const QString folder = m_root + QStringLiteral("/large");
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < files; ++i)
            QVERIFY(writeFile(folder + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0')), QByteArray(i % 3000, 'x')));
        // A long name that makes one table's name column wider than the others', so the alignment
        // check has something to catch.
        QVERIFY(writeFile(folder + QStringLiteral("/a rather long name of one file.txt"), "x"));
        QVERIFY(load(*m_page, localUrl(folder)));
        // Collapsed rows and header rows are skipped. lefts collects, per table, the left edge of
        // the third cell of its last row, scrolled into view first.
        const QVariantList shown = runJs(*m_page, QStringLiteral(R"(
            var rows = Array.from(document.querySelectorAll('table tr')).filter(r => r.style.visibility != 'collapse'
                                                                                    && r.className != 'header');
            var names = new Set(rows.map(r => r.querySelector('a').textContent));
            var tables = document.querySelectorAll('table');
            var lefts = new Set(Array.from(tables).map(t => { var r = t.querySelector('tr:last-child');
                                                             r.scrollIntoView(); return r.cells[2].getBoundingClientRect().left; }));
            [rows.length, names.size, tables.length, lefts.size])")).toList();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[0].toInt(), files + 2);  // and the parent row
        // As many distinct names as rows, so no entry appears twice.
        QCOMPARE(shown[1].toInt(), files + 2);
        QCOMPARE(shown[2].toInt(), 3);
        // A single left edge across all three tables means the columns line up.
        QCOMPARE(shown[3].toInt(), 1);
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_cache;
    QString m_root;
    QWebEngineProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
    QWebEnginePage *m_page = nullptr;
};

KAVELIN_WEBTEST_MAIN(TestSchemeLinks)
#include "tst_schemelinks.moc"
