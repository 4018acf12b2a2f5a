#pragma once

#include <QObject>

#include "base/ports.h"

class QNetworkAccessManager;

namespace korvane {

// HTTP GET on one shared QNetworkAccessManager. done runs later from the event
// loop, never inside get(). A request fails when it outlasts the time-out or
// its body grows past the limit; redirects are followed up to five times. A
// response with an HTTP error status still delivers its body (an error page
// is read like any page).
class QtHttpClient : public QObject, public HttpClient {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kDefaultBodyLimit = 4 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    explicit QtHttpClient(QObject* parent = nullptr, int timeoutMs = kDefaultTimeoutMs,
                          qint64 bodyLimit = kDefaultBodyLimit);

    void get(const std::string& url, Done done) override;

    int timeoutMs() const { return timeoutMs_; }
    // For requests sent from now on.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    qint64 bodyLimit() const { return bodyLimit_; }

    // The User-Agent every request carries.
    static QByteArray userAgent();

private:
    QNetworkAccessManager* manager_;
    int timeoutMs_;
    qint64 bodyLimit_;
};

}  // namespace korvane
