/*
 * Serves canned HTTP/1.1 answers to tests from a thread of its own. The object moves itself onto
 * m_thread, and every call that touches sockets runs there through a blocking queued invoke, while
 * routes and the request log are shared with the test thread under m_mutex. Each socket's bytes
 * gather in m_buffers until onReadyRead can cut whole requests from them. Each request is logged,
 * then answer picks its route and hands it either to reply, after any round-trip wait, or to
 * stream, whose body is paced by bytesWritten. Clock offset, round trip and streamed count are
 * atomics, used from either thread without the lock.
 */
#include "testhttpserver.h"

#include <QHostAddress>
#include <QLocale>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>

#include <memory>

TestHttpServer::TestHttpServer()
{
    m_thread.setObjectName(QStringLiteral("TestHttpServer"));
    m_thread.start();
    // From here on, this object's slots and invoked lambdas run on m_thread, so the QTcpServer and
    // sockets made in them belong to that thread.
    moveToThread(&m_thread);
}

TestHttpServer::~TestHttpServer()
{
    // Runs on the server thread while the caller waits, so the QTcpServer is deleted in its own
    // thread; the object then goes back to the thread the QThread object lives in before that loop
    // stops.
    QMetaObject::invokeMethod(this, [this] {
        delete m_server;
        m_server = nullptr;
        moveToThread(QThread::currentThread()->thread());
    }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool TestHttpServer::start()
{
    bool ok = false;
    // The blocking queued call makes the caller wait until the lambda has run on the server
    // thread, which is what lets ok be captured by reference.
    QMetaObject::invokeMethod(this, [this, &ok] {
        m_server = new QTcpServer;
        connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
        // Port 0 lets the system choose a free port; serverPort gives the one chosen, which url
        // and port read.
        ok = m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
    }, Qt::BlockingQueuedConnection);
    return ok;
}

QUrl TestHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
}

void TestHttpServer::setRoute(const QByteArray &path, const Response &response)
{
    // Locked because answer reads routes on the server thread; a second route for the same path
    // replaces the first.
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, response);
}

void TestHttpServer::setRoute(const QByteArray &path, const QByteArray &html)
{
    Response r;
    r.body = html;
    setRoute(path, r);
}

QList<TestHttpServer::Request> TestHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<TestHttpServer::Request> TestHttpServer::requestsFor(const QByteArray &path) const
{
    QList<Request> out;
    for (const Request &r : requests()) {
        // Compares the path alone, so /item?a=1 and /item both match "/item".
        if (r.path == path)
            out.append(r);
    }
    return out;
}

void TestHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void TestHttpServer::dropConnections()
{
    QMetaObject::invokeMethod(this, [this] {
        // Keys are copied first because abort can emit disconnected, whose handler removes the
        // socket from m_buffers during the loop.
        const QList<QTcpSocket *> open = m_buffers.keys();
        for (QTcpSocket *socket : open)
            socket->abort();
    }, Qt::BlockingQueuedConnection);
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops so that several requests arriving in one read are each answered in order; a request
    // cut short waits for the next readyRead, and its headers are parsed again then.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        // A request line "GET /item?x=1 HTTP/1.1" gives method GET, path /item and query x=1;
        // trimmed also drops the \r left by splitting on \n.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const int q = target.indexOf('?');
        request.path = q < 0 ? target : target.left(q);
        request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            // Lines without a colon, or starting with one, are skipped; a repeated header keeps
            // its last value.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length").toInt();
        // With headerEnd 50 and Content-Length 10, 64 bytes must be buffered before the request is
        // taken; no Content-Length means an empty body.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        request.received = QDateTime::currentDateTime();
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
        }
        // Logged before answering, so the request shows in requests() even when its route never
        // answers.
        answer(socket, request);
    }
}

namespace {
// The Date header of a moment in milliseconds since the epoch, whole seconds as servers write it.
QByteArray httpDate(qint64 ms)
{
    // The C locale keeps day and month names English: 0 ms gives "Thu, 01 Jan 1970 00:00:00 GMT".
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()),
                                 QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}
} // namespace

void TestHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    Response response;
    bool found = false;
    {
        QMutexLocker lock(&m_mutex);
        found = m_routes.contains(request.path);
        if (found)
            response = m_routes.value(request.path);
    }
    if (!found) {
        response.status = 404;
        response.body = "not here";
        response.contentType = "text/plain";
    }
    // A negative delay leaves the connection open and silent.
    if (response.delayMs < 0)
        return;
    if (response.streamBytes > 0) {
        stream(socket, response);
        return;
    }
    const int trip = m_roundTripMs.loadRelaxed();
    // The Date is made in reply after the first half: trip 101 waits 50 ms, then 51 ms. With the
    // socket as context, the answer is dropped if the socket is gone.
    if (trip > 0) {
        QTimer::singleShot(trip / 2, Qt::PreciseTimer, socket, [this, socket, request, response, trip] {
            reply(socket, request, response, trip - trip / 2);
        });
        return;
    }
    reply(socket, request, response, 0);
}

void TestHttpServer::reply(QTcpSocket *socket, const Request &request, const Response &response, int laterMs)
{
    // Any status but 200 gets the reason phrase "Status".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + (response.status == 200 ? " OK" : " Status")
        + "\r\nContent-Type: " + response.contentType
        + "\r\nContent-Length: " + QByteArray::number(response.body.size())
        + "\r\nCache-Control: no-store\r\nDate: " + httpDate(QDateTime::currentMSecsSinceEpoch() + m_clockOffsetMs.loadRelaxed())
        + "\r\n";
    for (const auto &h : response.headers)
        head += h.first + ": " + h.second + "\r\n";
    // A HEAD answer keeps the body's Content-Length but leaves the body out.
    const QByteArray bytes = head + "\r\n" + (request.method == "HEAD" ? QByteArray() : response.body);
    if (response.delayMs + laterMs > 0) {
        QTimer::singleShot(response.delayMs + laterMs, Qt::PreciseTimer, socket, [socket, bytes] { socket->write(bytes); });
    } else {
        socket->write(bytes);
    }
}

void TestHttpServer::stream(QTcpSocket *socket, const Response &response)
{
    // The status line says OK whatever the status, and no Content-Length is added.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " OK\r\nContent-Type: " + response.contentType + "\r\n";
    bool chunked = false;
    for (const auto &h : response.headers) {
        head += h.first + ": " + h.second + "\r\n";
        chunked = chunked || (h.first.toLower() == "transfer-encoding" && h.second.toLower() == "chunked");
    }
    socket->write(head + "\r\n");

    // Keeps about two pieces queued in the socket, so the body goes out only as fast as the
    // client reads it.
    static constexpr qint64 piece = 16 * 1024;
    // Shared by every copy of pump, so each bytesWritten call sees what is left; 40000 bytes go
    // out as 16384, 16384 and 7232.
    auto remaining = std::make_shared<qint64>(response.streamBytes);
    auto pump = [socket, remaining, chunked] {
        while (*remaining > 0 && socket->bytesToWrite() < 2 * piece) {
            const qint64 size = qMin(piece, *remaining);
            const QByteArray data(size, '9');
            // Each chunk is framed by its size in hex: 16384 bytes go as "4000\r\n", the data,
            // "\r\n".
            socket->write(chunked ? QByteArray::number(size, 16) + "\r\n" + data + "\r\n" : data);
            *remaining -= size;
        }
        if (*remaining == 0) {
            *remaining = -1;
            if (chunked)
                socket->write("0\r\n\r\n");
            else
                socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [this, pump](qint64 written) {
        // Counts everything the socket reports written, the head and chunk framing included.
        m_streamed.fetchAndAddRelaxed(written);
        pump();
    });
    pump();
}
