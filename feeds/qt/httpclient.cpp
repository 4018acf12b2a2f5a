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
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        done(ok, std::string(body.constData(), static_cast<std::size_t>(body.size())));
    });
}

}  // namespace korvane
