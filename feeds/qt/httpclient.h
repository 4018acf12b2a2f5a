#pragma once

#include <QObject>

#include "app/ports.h"

class QNetworkAccessManager;

namespace korvane {

// HTTP GET on one shared QNetworkAccessManager. done runs later from the event
// loop, never inside get().
class QtHttpClient : public QObject, public HttpClient {
    Q_OBJECT
public:
    explicit QtHttpClient(QObject* parent = nullptr);

    void get(const std::string& url, Done done) override;

private:
    QNetworkAccessManager* manager_;
};

}  // namespace korvane
