/*
 * Runs a small HTTP server inside the test process and records what it is asked. The constructor
 * starts a thread with its own event loop, which gathers each request, stores it and replies, and
 * returns once the port is known. The test's thread reads the record through copies taken under a
 * mutex. The destructor raises a flag that the loop polls, then joins the thread.
 */
#pragma once
// A page server on 127.0.0.1 that stands in for the web in the tests of what
// a disc's pages reach. It keeps every request made to it, whole (request
// line, headers and body), and answers from a thread of its own:
// - "/beacon/...": an empty answer;
// - "/redirect?<address>": a redirect (302) to the address, percent-encoded
//   in the query;
// - "/site/<file>": the file of the site folder, of the type its name ends
//   in, for the page that asked alone (no cross-origin sharing);
// - "/shared/<file>": the same file, shared with every origin
//   (Access-Control-Allow-Origin: *);
// - "/attachment/<file>": the same file as a download (Content-Disposition:
//   attachment);
// - anything else: 404.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class PageCatcher {
public:
    explicit PageCatcher(const QString &site)
    {
        std::promise<quint16> bound;
        std::future<quint16> port = bound.get_future();
        // Started in the constructor's body, when every member is already initialised, since the
        // thread uses the flag, the mutex and the list. Server, sockets and timer are created
        // inside it, so their signals are handled on that thread.
        m_thread = std::thread([this, site, &bound] {
            QEventLoop loop;
            QTcpServer server;
            if (!server.listen(QHostAddress::LocalHost, 0)) {
                // A failed listen must still fulfil the promise, or the constructor would wait for
                // it; the port then stays 0.
                bound.set_value(0);
                return;
            }
            bound.set_value(server.serverPort());
            QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server, site] {
                while (QTcpSocket *socket = server.nextPendingConnection()) {
                    // One buffer per connection, kept alive by the handler's copy of the pointer,
                    // because a request may arrive in several pieces.
                    auto request = std::make_shared<QByteArray>();
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, site] {
                        *request += socket->readAll();
                        const qsizetype end = request->indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        // Only the head is searched, and the leading line break ties the match to
                        // the start of a header line, so neither body text nor the request line
                        // can match.
                        const QRegularExpressionMatch length =
                            QRegularExpression(QStringLiteral("\r\ncontent-length: *(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption)
                                .match(QString::fromLatin1(request->left(end)));
                        // With the blank line at 100 and a length of 20, nothing is answered
                        // before 124 bytes are there. Without the header, the request counts as
                        // complete at the blank line.
                        if (length.hasMatch() && request->size() < end + 4 + length.captured(1).toLongLong())
                            return;
                        answer(*socket, *request, site);
                        request->clear();
                    });
                }
            });
            QTimer stop;
            // The flag is polled on the loop's own thread, so the destructor needs no call into
            // the loop and waits about 20 ms at most when it is idle.
            QObject::connect(&stop, &QTimer::timeout, &loop, [this, &loop] {
                if (m_stop)
                    loop.quit();
            });
            stop.start(20);
            loop.exec();
        });
        m_port = port.get();
    }
    ~PageCatcher()
    {
        // Must come before the join, which would otherwise never return.
        m_stop = true;
        m_thread.join();
    }
    PageCatcher(const PageCatcher &) = delete;
    PageCatcher &operator=(const PageCatcher &) = delete;

    quint16 port() const { return m_port; }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Every request caught so far, whole.
    QList<QByteArray> requests() const
    {
        // The lock lasts until the copy is made, so the caller can walk its list while new
        // requests come in.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // Whether a request for `path` (its path, without the query) came.
    bool asked(const QByteArray &path) const
    {
        for (const QByteArray &request : requests()) {
            // "GET /beacon/a?x=1 HTTP/1.1" gives "/beacon/a?x=1", cut below to "/beacon/a".
            // Percent-encoding is kept, so `path` must be given as it was sent.
            QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
            if (const qsizetype question = target.indexOf('?'); question >= 0)
                target.truncate(question);
            if (target == path)
                return true;
        }
        return false;
    }

private:
    // The match is case-sensitive, and an unlisted ending counts as HTML.
    static QByteArray typeOf(const QByteArray &path)
    {
        if (path.endsWith(".png"))
            return "image/png";
        if (path.endsWith(".css"))
            return "text/css";
        if (path.endsWith(".js"))
            return "text/javascript";
        if (path.endsWith(".txt"))
            return "text/plain";
        if (path.endsWith(".wav"))
            return "audio/wav";
        if (path.endsWith(".zip"))
            return "application/zip";
        if (path.endsWith(".pdf"))
            return "application/pdf";
        return "text/html";
    }

    void answer(QTcpSocket &socket, const QByteArray &request, const QString &site)
    {
        const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
        const qsizetype question = target.indexOf('?');
        const QByteArray path = question < 0 ? target : target.left(question);
        {
            // Recorded before the reply is written, so a client that has its answer is already in
            // the list.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << request;
        }
        // Stays the reply when no route matches or the file can't be opened.
        QByteArray reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        const bool shared = path.startsWith("/shared/");
        const bool attachment = path.startsWith("/attachment/");
        if (path.startsWith("/beacon/")) {
            reply = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
        } else if ((path.startsWith("/site/") || shared || attachment) && !path.contains("..")) {
            // The search from 1 skips the leading slash: "/site/a/b.png" gives "a/b.png". The name
            // isn't percent-decoded.
            const QByteArray name = path.mid(path.indexOf('/', 1) + 1);
            QFile file(QDir(site).filePath(QString::fromUtf8(name)));
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray body = file.readAll();
                reply = "HTTP/1.1 200 OK\r\nContent-Type: " + typeOf(path) + "\r\n" +
                        (shared ? QByteArray("Access-Control-Allow-Origin: *\r\n") : QByteArray()) +
                        (attachment ? "Content-Disposition: attachment; filename=\"" + name + "\"\r\n" : QByteArray()) +
                        "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                        body;
            }
        }
        // "/redirect?%2Fsite%2Fa.html" leads to "/site/a.html".
        if (path == "/redirect" && question >= 0)
            reply = "HTTP/1.1 302 Found\r\nLocation: " + QByteArray::fromPercentEncoding(target.mid(question + 1)) +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        socket.write(reply);
        // Qt closes the socket only after the pending bytes are written.
        socket.disconnectFromHost();
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Set once by the constructor and not touched by the server's thread, so it needs no lock.
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
};
