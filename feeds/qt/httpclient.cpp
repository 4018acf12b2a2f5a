#include "feeds/qt/httpclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace korvane {

namespace {

// A poll that hangs must not outlive the next one by much.
constexpr int kTransferTimeoutMs = 30000;

}  // namespace

QtHttpClient::QtHttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

void QtHttpClient::get(const std::string& url, Done done)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = manager_->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        HttpResult result;
        result.ok = reply->error() == QNetworkReply::NoError;
        if (!result.ok)
            result.error = reply->errorString().toStdString();
        const QByteArray body = reply->readAll();
        result.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
        reply->deleteLater();
        done(std::move(result));
    });
}

}  // namespace korvane
