#include "feeds/qt/httpclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace korvane {

namespace {

// What one request has gathered until its reply finishes.
struct Pending {
    HttpClient::Done done;
    QByteArray body;
    bool aborted = false;    // time-out or body limit: a failure whatever arrived
    const char* why = "";    // what aborted it
    bool delivered = false;  // done runs once
};

// Whether the reply is a complete HTTP response: no transport error, or only
// an error status, which still brings its page.
bool answered(QNetworkReply* reply)
{
    const QNetworkReply::NetworkError e = reply->error();
    if (e == QNetworkReply::NoError)
        return true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 400 && e >= QNetworkReply::ContentAccessDenied;
}

}  // namespace

QtHttpClient::QtHttpClient(QObject* parent, int timeoutMs, qint64 bodyLimit)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timeoutMs_(timeoutMs), bodyLimit_(bodyLimit)
{
}

QByteArray QtHttpClient::userAgent() { return QByteArrayLiteral("Korvane/" KORVANE_VERSION); }

void QtHttpClient::get(const std::string& url, Done done)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    QNetworkReply* reply = manager_->get(request);

    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    const qint64 limit = bodyLimit_;
    auto fail = [reply, pending](const char* why) {
        pending->aborted = true;
        pending->why = why;
        pending->body.clear();
        reply->abort();
    };

    // The time-out covers the whole request, a slow trickle of bytes included.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [fail] { fail("timed out"); });
    timer->start(timeoutMs_);

    // A declared length over the limit fails before any byte is read.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, fail] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            fail("body over the limit");
    });
    connect(reply, &QNetworkReply::redirected, reply, [pending] { pending->body.clear(); });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, pending, limit, fail] {
        if (pending->aborted)
            return;
        pending->body += reply->readAll();
        if (pending->body.size() > limit)
            fail("body over the limit");
    });

    auto finish = [reply, pending, limit] {
        if (pending->delivered)
            return;
        pending->delivered = true;
        if (!pending->aborted)
            pending->body += reply->readAll();
        HttpResult result;
        result.ok = !pending->aborted && pending->body.size() <= limit && answered(reply);
        if (result.ok)
            result.body.assign(pending->body.constData(), static_cast<std::size_t>(pending->body.size()));
        else if (pending->aborted)
            result.error = pending->why;
        else if (pending->body.size() > limit)
            result.error = "body over the limit";
        else
            result.error = reply->errorString().toStdString();
        reply->deleteLater();
        pending->done(std::move(result));
    };
    connect(reply, &QNetworkReply::finished, this, finish);
    // A reply that failed at once is answered from the event loop all the same.
    if (reply->isFinished())
        QTimer::singleShot(0, this, finish);
}

}  // namespace korvane
