#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QIODevice;
class QNetworkReply;

// One HTTP GET at a time, waited for in a local event loop so that the windows stay painted
// while the transfer runs. A transfer ends with a failure when no data arrives within the
// time-out.
class HttpFetch final : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 5000;

    struct Result {
        bool ok = false;
        QByteArray data; // the body, unless it went to a sink
        QString error;   // why the transfer failed, for the log
    };

    explicit HttpFetch(QObject *parent = nullptr);

    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    void setRawHeader(const QByteArray &name, const QByteArray &value) { m_headers.append({name, value}); }
    void setReadBufferSize(qint64 bytes) { m_readBufferSize = bytes; }

    // Fetches `address` (http or https). The body is written to `sink` when one is given, else
    // returned. Only an answer of the 2xx kind counts; a sink that refuses data ends the transfer.
    Result get(const QString &address, QIODevice *sink = nullptr);
    // Ends the running transfer as failed.
    void abort();

signals:
    // The expected length (-1 when the server does not say), when the answer begins.
    void started(qint64 expected);
    // The number of bytes received so far, after each part.
    void received(qint64 bytes);

private:
    QNetworkAccessManager m_manager;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QPointer<QNetworkReply> m_reply;
    qint64 m_readBufferSize = 0;
    int m_timeoutMs = DefaultTimeoutMs;
};
