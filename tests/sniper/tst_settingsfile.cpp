/*
 * Tests the settings file that stores captured screen positions. It covers the 32-bit integer
 * parser used for the values, the edit-box integer conversion, and the ini helpers that read one
 * key or rewrite one key while keeping every other byte. It also covers readPosition and
 * writePosition, which are built on those helpers. writePosition must replace only its own keys,
 * keep the file's permissions, and leave no temporary beside the file; when it fails, it must say
 * why and leave the folder unchanged. removeStrayTemporaries may remove a leftover only when its
 * name is this file's name plus a process number whose writer the given callback reports as gone.
 */
#include "filecontent.h"
#include "sniper/inifile.h"
#include "common/integertext.h"
#include "sniper/positions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// A failed open is recorded as a test failure, but QVERIFY returns only from this helper, so the
// calling slot carries on; the file is flushed and closed when f goes out of scope.
void writeAll(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}
} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("value");
        QTest::newRow("decimal") << "231" << 231;
        QTest::newRow("negative") << "-17" << -17;
        QTest::newRow("plus sign") << "+5" << 5;
        QTest::newRow("hex lower") << "0x10" << 16;
        // Both the prefix and the hex digits are matched without regard to case.
        QTest::newRow("hex upper X and digits") << "0XfF" << 255;
        // A full 32-bit hex pattern is read as its two's-complement value, but a 33rd bit rejects
        // the text; the rows expecting 0 cannot tell a rejection from a parsed zero because of
        // value_or(0).
        QTest::newRow("hex full pattern") << "0xFFFFFFFF" << -1;
        QTest::newRow("hex beyond 32 bits") << "0x100000000" << 0;
        QTest::newRow("bare 0x") << "0x" << 0;
        QTest::newRow("letters") << "abc" << 0;
        // Trailing letters reject the whole text instead of yielding the leading digits.
        QTest::newRow("digits then letters") << "12ab" << 0;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << qint32(-2147483647 - 1);
        // Unlike a hex bit pattern, a decimal value one past the largest is rejected.
        QTest::newRow("too large") << "2147483648" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("sign only") << "-" << 0;
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(qint32, value);
        QCOMPARE(parseInt32(text).value_or(0), value);
    }

    void editBoxIntegerOrConversionError()
    {
        // A leading blank is accepted, but a trailing one throws, as the last line of this slot
        // checks.
        QCOMPARE(textToInt(QStringLiteral(" 12")), 12);
        QCOMPARE(textToInt(QStringLiteral("-4")), -4);
        try {
            textToInt(QStringLiteral("abc"));
            QFAIL("no error");
        } catch (const ConversionError &error) {
            // The message quotes the text that could not be converted.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("'abc' is not a valid integer value"));
        }
        QVERIFY_THROWS_EXCEPTION(ConversionError, textToInt(QStringLiteral("5 ")));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("[pozice]\nprihoz-x=12\n") << "12";
        // Section and key names match without regard to case, and blanks around names and values,
        // as well as CR line endings, are ignored.
        QTest::newRow("names in other case, blanks") << QByteArray("  [ POZICE ] \r\n  Prihoz-X =  12  \r\n") << "12";
        QTest::newRow("other section only") << QByteArray("[jine]\nprihoz-x=12\n") << "";
        // A matching key that follows a later section header belongs to that section and is not
        // found.
        QTest::newRow("key of a later section") << QByteArray("[pozice]\na=1\n[jine]\nprihoz-x=12\n") << "";
        // When a key appears twice, the first occurrence wins.
        QTest::newRow("first of two keys") << QByteArray("[pozice]\nprihoz-x=1\nprihoz-x=2\n") << "1";
        // The key must match the whole name, so prihoz-x-2 is not prihoz-x.
        QTest::newRow("prefix is not the key") << QByteArray("[pozice]\nprihoz-x-2=7\n") << "";
        // The line is split at its first '=', so the value may itself contain equals signs.
        QTest::newRow("value with equals sign") << QByteArray("[pozice]\nprihoz-x=a=b\n") << "a=b";
        QTest::newRow("no terminator") << QByteArray("[pozice]\nprihoz-x=9") << "9";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QCOMPARE(ini::valueIn(content, QStringLiteral("pozice"), QStringLiteral("prihoz-x")), value);
    }

    void writing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << QByteArray("[pozice]\nprihoz-x=5\n");
        // The matched line is rewritten as a lowercase key with no blanks, keeping its CRLF; the
        // comment line, the other keys and the other section's prihoz-x stay byte for byte.
        QTest::newRow("replaced where it stands, the rest byte for byte")
            << QByteArray("; mine\r\n[pozice]\r\n  PRIHOZ-X = 1 \r\nprihoz-y=2\r\n[jine]\r\nprihoz-x=3\r\n")
            << QByteArray("; mine\r\n[pozice]\r\nprihoz-x=5\r\nprihoz-y=2\r\n[jine]\r\nprihoz-x=3\r\n");
        // A missing key is inserted after the section's last line that has content, before the
        // blank line that separates it from the next section.
        QTest::newRow("missing key after the section's last line")
            << QByteArray("[pozice]\nprihoz-y=2\n\n[jine]\na=1\n")
            << QByteArray("[pozice]\nprihoz-y=2\nprihoz-x=5\n\n[jine]\na=1\n");
        QTest::newRow("empty section")
            << QByteArray("[pozice]\n[jine]\n") << QByteArray("[pozice]\nprihoz-x=5\n[jine]\n");
        // A missing section is appended at the end; the unterminated last line first gets its
        // newline.
        QTest::newRow("missing section at the end, unterminated last line")
            << QByteArray("[jine]\na=1") << QByteArray("[jine]\na=1\n[pozice]\nprihoz-x=5\n");
        // When the section header is the unterminated last line, the key is added after a newline
        // and the file still ends without one.
        QTest::newRow("section as the unterminated last line")
            << QByteArray("[pozice]") << QByteArray("[pozice]\nprihoz-x=5");
        // New lines take the CRLF ending the file already uses.
        QTest::newRow("CRLF kept for new lines")
            << QByteArray("[jine]\r\na=1\r\n") << QByteArray("[jine]\r\na=1\r\n[pozice]\r\nprihoz-x=5\r\n");
    }
    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(ini::withValue(before, QStringLiteral("pozice"), QStringLiteral("prihoz-x"), QStringLiteral("5")), after);
    }

    void firstCaptureCreatesTheFileWithItsTwoKeys()
    {
        QTemporaryDir dir;
        const QString path = settingsPath(dir.path());
        QCOMPARE(path, dir.filePath(QStringLiteral("nastaveni.ini")));
        // A file that does not exist reads as a default ScreenPoint.
        QCOMPARE(readPosition(path, 2), ScreenPoint{});
        QString error;
        QVERIFY(writePosition(path, 2, {100, 231}, &error));
        // Positions from 2 on carry a "-n" suffix on their keys, while position 1's keys have
        // none, as the next slot shows.
        QCOMPARE(fileContent(path), QByteArray("[pozice]\nprihoz-x-2=100\nprihoz-y-2=231\n"));
        QCOMPARE(readPosition(path, 2), (ScreenPoint{100, 231}));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("nastaveni.ini")});
    }

    void recaptureReplacesOnlyItsPosition()
    {
        QTemporaryDir dir;
        const QString path = settingsPath(dir.path());
        QVERIFY(writePosition(path, 1, {1, 2}, nullptr));
        QVERIFY(writePosition(path, 2, {3, 4}, nullptr));
        QVERIFY(writePosition(path, 3, {5, 6}, nullptr));
        // Rewriting position 1 keeps its lines where they stand, and negative or large values are
        // stored as given.
        QVERIFY(writePosition(path, 1, {-7, 80000}, nullptr));
        QCOMPARE(readPosition(path, 1), (ScreenPoint{-7, 80000}));
        QCOMPARE(readPosition(path, 2), (ScreenPoint{3, 4}));
        QCOMPARE(readPosition(path, 3), (ScreenPoint{5, 6}));
        QCOMPARE(fileContent(path), QByteArray("[pozice]\nprihoz-x=-7\nprihoz-y=80000\nprihoz-x-2=3\nprihoz-y-2=4\n"
                                           "prihoz-x-3=5\nprihoz-y-3=6\n"));
    }

    void handEditedValues()
    {
        QTemporaryDir dir;
        const QString path = settingsPath(dir.path());
        writeAll(path, "[Pozice]\nprihoz-x = 0x10\nprihoz-y=abc\n");
        // The differently cased section name, the blanks around '=' and the hex value are
        // accepted, while the unparsable y falls back to 0.
        QCOMPARE(readPosition(path, 1), (ScreenPoint{16, 0}));
        // Reading never writes.
        QCOMPARE(fileContent(path), QByteArray("[Pozice]\nprihoz-x = 0x10\nprihoz-y=abc\n"));
    }

    // A write that cannot be done says why and leaves the folder as it was: the file with its
    // old content (or none), no temporary beside it.
    void writeFailureLeavesAllAsItWas_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("folder that is not there") << "no folder";
        QTest::newRow("read-only file") << "read-only";
        QTest::newRow("a folder by the file's name") << "folder";
    }

    void writeFailureLeavesAllAsItWas()
    {
        QFETCH(QString, obstacle);
        QTemporaryDir dir;
        // For "no folder", the settings file is placed inside a subfolder that does not exist.
        const QString path = settingsPath(obstacle == QLatin1String("no folder") ? dir.filePath(QStringLiteral("gone")) : dir.path());
        QByteArray content;
        if (obstacle == QLatin1String("read-only")) {
            // Permission bits do not stop the root user, so the read-only case would not fail for
            // root.
            if (geteuid() == 0)
                QSKIP("root writes read-only files");
            content = "[pozice]\nprihoz-x=1\n";
            writeAll(path, content);
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        } else if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        }
        // Hidden entries are included so that a leftover temporary would show up in the
        // comparison.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QString error;
        QVERIFY(!writePosition(path, 1, {9, 9}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // For the two cases with no file, the expected content stays empty.
        QCOMPARE(fileContent(path), content);
        QCOMPARE(QFileInfo(path).isDir(), obstacle == QLatin1String("folder"));
    }

    // A write ended by a kill before its rename leaves its temporary file; the next start
    // removes it unless its writer still runs.
    void strayTemporaries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writerRunning");
        QTest::addColumn<bool>("removed");
        // A stray temporary is named after the file, followed by ".tmp-" and the writer's process
        // number.
        QTest::newRow("left by a writer that is gone") << "nastaveni.ini.tmp-4711" << false << true;
        QTest::newRow("of a writer at work") << "nastaveni.ini.tmp-4711" << true << false;
        QTest::newRow("the file itself") << "nastaveni.ini" << false << false;
        QTest::newRow("a backup of the user's") << "nastaveni.ini.zaloha" << false << false;
        QTest::newRow("a temporary of another file") << "jiny.ini.tmp-4711" << false << false;
        // A name whose number holds a non-digit is not taken as a temporary at all.
        QTest::newRow("no process number") << "nastaveni.ini.tmp-47x1" << false << false;
    }
    void strayTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(bool, writerRunning);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = settingsPath(dir.path());
        writeAll(dir.filePath(name), "[pozice]\nprihoz-x=2\n");
        writeAll(path, "[pozice]\nprihoz-x=1\n");
        QList<qint64> asked;
        // The callback records every process number asked about, and answers with the row's
        // writerRunning value.
        const QStringList gone = ini::removeStrayTemporaries(path, [&](qint64 pid) {
            asked.append(pid);
            return writerRunning;
        });
        QCOMPARE(gone, removed ? QStringList{name} : QStringList{});
        QCOMPARE(QFile::exists(dir.filePath(name)), !removed);
        QCOMPARE(fileContent(path), QByteArray("[pozice]\nprihoz-x=1\n"));
        // The callback's calls are checked only for names that qualify as temporaries; for the
        // other rows they are not checked.
        if (removed || writerRunning)
            QCOMPARE(asked, QList<qint64>{4711});
    }

    void writeKeepsTheFilesPermissions()
    {
        QTemporaryDir dir;
        const QString path = settingsPath(dir.path());
        writeAll(path, "[pozice]\n");
        // An unusual mode that includes group read makes it visible whether a write through a
        // temporary and a rename keeps the original mode.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QFile::Permissions mode = QFile::permissions(path);
        QVERIFY(writePosition(path, 1, {1, 2}, nullptr));
        QCOMPARE(QFile::permissions(path), mode);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("nastaveni.ini")});
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
