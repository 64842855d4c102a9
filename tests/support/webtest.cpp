#include "webtest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <unistd.h>

namespace webtest {

void prepareEnvironment()
{
    // Chromium refuses to run as root with its sandbox on; tests switch it off for themselves.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LOGGING_RULES", "js*=false;qt.webenginecontext*=false");
    // The user's data (the queue, the records of bids, the settings of an installed copy) go to
    // folders of this test program alone: programs that run side by side, and the user's own
    // copy, never share a queue file.
    static QTemporaryDir home(QDir::temp().filePath(QStringLiteral("kavelin-test-XXXXXX")));
    if (home.isValid()) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    } else {
        QStandardPaths::setTestModeEnabled(true);
    }
}

} // namespace webtest
