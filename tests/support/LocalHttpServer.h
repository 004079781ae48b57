#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP server for tests, listening on 127.0.0.1 only: answers GET requests with the
// files it was given (404 otherwise) and records every request. In silent mode it takes
// connections and never answers, like a server that hangs.
class LocalHttpServer final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString address() const;

    void serve(const QByteArray &path, const QByteArray &body) { m_files.insert(path, body); }
    void remove(const QByteArray &path) { m_files.remove(path); }
    void setSilent(bool on) { m_silent = on; }

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const;
    void clearRequests() { m_requests.clear(); }

    // A port on 127.0.0.1 where nothing listens (it was free a moment ago).
    static quint16 closedPort();

private:
    void onConnection();
    void onData(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_files;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
    bool m_silent = false;
};
