/*
 * Runs one GET and waits for it in a local event loop that excludes user input, so events keep
 * being processed while the call blocks. The reply's signals drive two lambdas that share the
 * call's local state: begin emits started once, and readPart moves each chunk into the sink or the
 * result and emits received. After the loop the outcome is judged in a fixed order: a sink failure
 * first, then a network error, then the HTTP status.
 */
#include "update/HttpFetch.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

HttpFetch::HttpFetch(QObject *parent) : QObject(parent) {}

HttpFetch::Result HttpFetch::get(const QString &address, QIODevice *sink)
{
    Result result;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        result.error = QStringLiteral("keine gültige Adresse: %1").arg(address);
        return result;
    }
    QNetworkRequest request(url);
    // Qt's transfer time-out counts from the last progress, so a slow but steady download keeps
    // running.
    request.setTransferTimeout(m_timeoutMs);
    for (const auto &[name, value] : std::as_const(m_headers))
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_manager.get(request);
    m_reply = reply;
    if (m_readBufferSize > 0)
        reply->setReadBufferSize(m_readBufferSize);
    bool begun = false;
    qint64 total = 0;
    QString sinkError;
    // Runs on the first metadata or the first data, whichever comes first; the flag keeps started
    // to a single emission.
    auto begin = [&] {
        if (begun)
            return;
        begun = true;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        emit started(length.isValid() ? length.toLongLong() : -1);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, begin);
    auto readPart = [&] {
        if (!sinkError.isEmpty() || reply->bytesAvailable() <= 0)
            return;
        begin();
        const QByteArray part = reply->readAll();
        if (sink) {
            // A short write counts as a failure; aborting finishes the reply, which also ends the
            // loop.
            if (sink->write(part) != part.size()) {
                sinkError = sink->errorString();
                reply->abort();
                return;
            }
        } else {
            result.data += part;
        }
        total += part.size();
        emit received(total);
    };
    connect(reply, &QNetworkReply::readyRead, this, readPart);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so the loop would never
    // return.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The lambdas capture locals, so they must not run after get returns; any data still buffered
    // is read once here.
    reply->disconnect(this);
    if (reply->error() == QNetworkReply::NoError)
        readPart();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!sinkError.isEmpty())
        result.error = QStringLiteral("Datei nicht schreibbar: %1").arg(sinkError);
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (status < 200 || status > 299)
        result.error = QStringLiteral("Antwort %1").arg(status);
    else
        result.ok = true;
    // A failed transfer returns no partial body.
    if (!result.ok)
        result.data.clear();
    reply->deleteLater();
    return result;
}

void HttpFetch::abort()
{
    // Does nothing once the reply is gone; otherwise the running get returns a failure.
    if (m_reply)
        m_reply->abort();
}
