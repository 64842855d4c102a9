/*
 * Runs TFileScheme and FileBodyDevice directly against a temporary folder, with no web engine. A
 * request goes through ProcessRequest on the URL bytes, then GetResponseHeaders for status, type
 * and length, then takeBody for the device that holds the body. The tests read that device in
 * pieces and compare it with the file, or with the pages listingpage builds. initTestCase makes
 * the shared entries: text and binary files with known and unknown extensions, a name that is not
 * UTF-8, a hidden file, a named pipe and a file its owner may not read. Checks on unreadable
 * entries are skipped for root, which reads them regardless.
 */
#include "filecontent.h"
#include "nativefile.h"
#include "openfiles.h"
#include "scheme/filebodydevice.h"
#include "scheme/listingpage.h"
#include "scheme/tfilescheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The local:// URL of an absolute path, as the browser sends it (percent-encoded).
QByteArray localUrl(const QString &path)
{
    // Only '/' is left unescaped.
    return "local:/" + QUrl::toPercentEncoding(path, "/");
}

// Reads until atEnd, or until a read yields 0 or −1, so a device that stops giving bytes cannot
// keep the loop spinning. Only the bytes each read returned are appended.
QByteArray readAll(QIODevice &device, qint64 piece = 64 * 1024)
{
    QByteArray all;
    QByteArray buffer(piece, Qt::Uninitialized);
    while (!device.atEnd()) {
        const qint64 got = device.read(buffer.data(), piece);
        if (got <= 0)
            break;
        all.append(buffer.constData(), got);
    }
    return all;
}

// Each row starts a line of its own, including the first one after "<script>\r\n", so counting
// "\naddRow(" counts rows.
int addRowCount(const QByteArray &page)
{
    return int(page.count("\naddRow("));
}
} // namespace

// One request of the "local" scheme against the real file system, without the web engine.
class TestSchemeRequest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub/inner")));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("notes.txt")), "hello notes"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("manual.pdf")), "%PDF-1.4"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("data.zzqx")), "x"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("README")), "P\xC5\x99" "e\xC4\x8D" "ti m\xC4\x9B\n"));
        // The length is given explicitly so the trailing NUL bytes are kept.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("blob.zzqx")), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)));
        // A raw 0xE9 byte in the name, so the name is not valid UTF-8.
        QVERIFY(writeNativeFile(QFile::encodeName(m_dir.path()) + "/caf\xE9.txt", "latin"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral(".hidden")), "secret"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("sub/a.txt")), "a"));
        // mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("locked.txt")), "locked"));
        // WriteOwner alone removes the owner's read permission.
        QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("locked.txt")), QFileDevice::WriteOwner));
    }

    void fileIsServedWithItsType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("mime");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << "notes.txt" << QByteArray("text/plain") << QByteArray("hello notes");
        QTest::newRow("pdf") << "manual.pdf" << QByteArray("application/pdf") << QByteArray("%PDF-1.4");
        // An unknown extension is judged by content: text gets text/plain with a UTF-8 charset,
        // and binary, below, gets application/octet-stream.
        QTest::newRow("unknown extension, text") << "data.zzqx" << QByteArray("text/plain;charset=utf-8") << QByteArray("x");
        QTest::newRow("no extension, text") << "README" << QByteArray("text/plain;charset=utf-8")
                                             << QByteArray("P\xC5\x99" "e\xC4\x8D" "ti m\xC4\x9B\n");
        QTest::newRow("unknown extension, binary") << "blob.zzqx" << QByteArray("application/octet-stream")
                                                   << QByteArray("\x89PNG\r\n\x1A\n\0\0", 10);
    }

    void fileIsServedWithItsType()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, mime);
        QFETCH(QByteArray, content);
        TFileScheme scheme;
        // The query is appended to show it does not become part of the file path.
        scheme.ProcessRequest(localUrl(m_dir.filePath(name)) + "?x=1");
        const TFileScheme::ResponseHeaders headers = scheme.GetResponseHeaders();
        QCOMPARE(headers.status, 200);
        QCOMPARE(headers.statusText, QByteArray("OK"));
        QCOMPARE(headers.mimeType, mime);
        // The announced length equals the file's size.
        QCOMPARE(headers.length, content.size());
        std::unique_ptr<QIODevice> body = scheme.takeBody();
        QVERIFY(body && body->isOpen());
        QCOMPARE(readAll(*body), content);
    }

    // A name that is not UTF-8 is listed with its raw bytes as the link, and that link opens it.
    void nameThatIsNotUtf8()
    {
        const QByteArray folder = QFile::encodeName(m_dir.path());
        TFileScheme listing;
        listing.ProcessRequest("local:/" + QUrl::toPercentEncoding(m_dir.path(), "/"));
        const QByteArray page = readAll(*listing.takeBody());
        QVERIFY2(page.contains("addRow(\"caf\\uFFFD.txt\",\"caf%E9.txt\",0,"), page.right(600).constData());

        TFileScheme file;
        // %E9 decodes back to the raw byte, and nativePath shows exactly that byte path.
        file.ProcessRequest("local:/" + QUrl::toPercentEncoding(m_dir.path(), "/") + "/caf%E9.txt");
        QCOMPARE(file.GetResponseHeaders().status, 200);
        QCOMPARE(file.nativePath(), folder + "/caf\xE9.txt");
        QCOMPARE(readAll(*file.takeBody()), QByteArray("latin"));
    }

    void notFound_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("unreadable");  // root reads it all the same
        const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
        QTest::newRow("missing") << localUrl(missing) << missing << false;
        // The hidden file is listed (see listingShowsHiddenAndSpecialEntries) but is still
        // answered with 404 when requested.
        QTest::newRow("hidden file") << localUrl(m_dir.filePath(QStringLiteral(".hidden")))
                                     << m_dir.filePath(QStringLiteral(".hidden")) << false;
        QTest::newRow("named pipe") << localUrl(m_dir.filePath(QStringLiteral("pipe")))
                                    << m_dir.filePath(QStringLiteral("pipe")) << false;
        QTest::newRow("character device") << QByteArray("local://dev/zero") << "/dev/zero" << false;
        // A URL that cannot be read as a path gets an empty heading.
        QTest::newRow("malformed URL") << QByteArray("local:c/x") << "" << false;
        QTest::newRow("unreadable file") << localUrl(m_dir.filePath(QStringLiteral("locked.txt")))
                                         << m_dir.filePath(QStringLiteral("locked.txt")) << true;
    }

    void notFound()
    {
        QFETCH(QByteArray, url);
        QFETCH(QString, heading);
        QFETCH(bool, unreadable);
        if (unreadable && geteuid() == 0)
            QSKIP("root opens every file");
        TFileScheme scheme;
        scheme.ProcessRequest(url);
        const TFileScheme::ResponseHeaders headers = scheme.GetResponseHeaders();
        QCOMPARE(headers.status, 404);
        QCOMPARE(headers.statusText, QByteArray("Not found"));
        QCOMPARE(headers.mimeType, QByteArray("text/html"));
        std::unique_ptr<QIODevice> body = scheme.takeBody();
        const QByteArray page = readAll(*body);
        // The body must be notFoundPage for the heading, byte for byte, and the announced length
        // must match it.
        QCOMPARE(page, listingpage::notFoundPage(heading));
        QCOMPARE(headers.length, page.size());
    }

    void folderWithAndWithoutSlash_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("without slash") << "";
        QTest::newRow("with slash") << "/";
    }

    void folderWithAndWithoutSlash()
    {
        QFETCH(QString, suffix);
        const QString folder = m_dir.filePath(QStringLiteral("sub"));
        TFileScheme scheme;
        // With or without the trailing slash, path() comes back with one slash at the end.
        scheme.ProcessRequest(localUrl(folder + suffix));
        const TFileScheme::ResponseHeaders headers = scheme.GetResponseHeaders();
        QCOMPARE(headers.status, 200);
        QCOMPARE(headers.mimeType, QByteArray("text/html"));
        QCOMPARE(scheme.path(), folder + '/');
        const QByteArray page = readAll(*scheme.takeBody());
        QVERIFY(page.startsWith(listingpage::loadListingTemplate()));
        QVERIFY(page.contains("<script>start(\"" + QFile::encodeName(folder) + "/\");</script>\r\n"));
        QCOMPARE(addRowCount(page), 3);  // "..", "inner", "a.txt"
        // ".." comes first, right after the script opens, with flag 1.
        QVERIFY(page.contains("<script>\r\naddRow(\"..\",\"..\",1,"));
        // "inner" is listed before "a.txt", the folder ahead of the file.
        QVERIFY(page.indexOf("addRow(\"inner\"") < page.indexOf("addRow(\"a.txt\""));
        QVERIFY(!page.contains("addRow(\".\""));
    }

    void listingShowsHiddenAndSpecialEntries()
    {
        TFileScheme scheme;
        scheme.ProcessRequest(localUrl(m_dir.path()));
        const QByteArray page = readAll(*scheme.takeBody());
        // ".hidden" holds "secret", six bytes; a pipe is listed with 0 B.
        QVERIFY(page.contains("addRow(\".hidden\",\".hidden\",0,\"6 B\""));
        QVERIFY(page.contains("addRow(\"pipe\",\"pipe\",0,\"0 B\""));
    }

    void firstLevelFolderHasNoParentRow()
    {
        TFileScheme scheme;
        // /dev/ sits one level below the root, so no ".." row is added.
        scheme.ProcessRequest("local://dev/");
        QCOMPARE(scheme.GetResponseHeaders().status, 200);
        const QByteArray page = readAll(*scheme.takeBody());
        QVERIFY(page.contains("<script>start(\"/dev/\");</script>"));
        QVERIFY(addRowCount(page) > 0);
        QVERIFY(!page.contains("addRow(\"..\""));
    }

    void unreadableFolderGivesEmptyListing()
    {
        if (geteuid() == 0)
            QSKIP("root reads every folder");
        const QString locked = m_dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        // Without read permission the listing still answers 200, only with no rows.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        TFileScheme scheme;
        scheme.ProcessRequest(localUrl(locked));
        QCOMPARE(scheme.GetResponseHeaders().status, 200);
        QCOMPARE(addRowCount(readAll(*scheme.takeBody())), 0);
        // Restores permissions so QTemporaryDir can remove the folder.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void bodyReadInPiecesAndSeeks()
    {
        const QString path = m_dir.filePath(QStringLiteral("pieces.bin"));
        // 307217 bytes: four full 64 KiB pieces and a last one of 45073, so the final read is
        // partial.
        QByteArray bytes(300 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7) & 0xFF);
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<FileBodyDevice> device = FileBodyDevice::open(path);
        QVERIFY(device);
        QCOMPARE(device->size(), bytes.size());
        QCOMPARE(readAll(*device), bytes);
        QVERIFY(device->atEnd());
        // Reading again from the middle must yield exactly the rest.
        QVERIFY(device->seek(100000));  // a range request starts there
        QCOMPARE(readAll(*device, 4096), bytes.mid(100000));
        // Seeking past the end fails.
        QVERIFY(!device->seek(bytes.size() + 1));
    }

    // A file that shrinks after its length was announced ends the body early instead of
    // leaving the reader waiting for bytes that never come.
    void shrunkFileEndsBody()
    {
        const QString path = m_dir.filePath(QStringLiteral("shrinks.bin"));
        QVERIFY(writeFile(path, QByteArray(200000, 'a')));
        std::unique_ptr<FileBodyDevice> device = FileBodyDevice::open(path);
        QVERIFY(device);
        QByteArray piece(65536, Qt::Uninitialized);
        // The first piece is read before the file shrinks.
        QCOMPARE(device->read(piece.data(), piece.size()), 65536);
        QVERIFY(QFile::resize(path, 70000));
        // Only the 70000 − 65536 = 4464 bytes still in the file come back, then 0, and atEnd turns
        // true.
        QCOMPARE(device->read(piece.data(), piece.size()), 70000 - 65536);
        QCOMPARE(device->read(piece.data(), piece.size()), 0);
        QVERIFY(device->atEnd());
        // size() keeps the length announced at open, 200000.
        QCOMPARE(device->size(), 200000);
    }

    void closedBodyReleasesFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("notes.txt"));
        std::unique_ptr<FileBodyDevice> device = FileBodyDevice::open(path);
        QVERIFY(device);
        // One descriptor is open on the file while the device is open and none after close.
        QCOMPARE(openDescriptorsFor(path), 1);
        device->close();
        QCOMPARE(openDescriptorsFor(path), 0);
        QVERIFY(device->atEnd());
    }

    void onlyRegularFilesOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("pipe") << m_dir.filePath(QStringLiteral("pipe"));
        QTest::newRow("device") << "/dev/zero";
        QTest::newRow("folder") << m_dir.path();
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("nope"));
    }

    void onlyRegularFilesOpen()
    {
        QFETCH(QString, path);
        // Anything that is not a regular file, or is missing, gives no device and leaves no
        // descriptor open.
        QVERIFY(!FileBodyDevice::open(path));
        QCOMPARE(openDescriptorsFor(path), 0);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSchemeRequest)
#include "tst_schemerequest.moc"
