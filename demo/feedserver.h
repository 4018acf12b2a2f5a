#pragma once

// The demo feed's servers: a cluster node, an RBN node and an HTTP server for
// the SOTA and GMA web spots, all on 127.0.0.1.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "demo/demolines.h"

class QTcpServer;
class QTimer;

namespace korvane::demo {

struct FeedOptions {
    quint16 clusterPort = 0;  // 0: any free port
    quint16 rbnPort = 0;
    quint16 httpPort = 0;
    double pace = 1.0;     // cluster lines a second
    double rbnPace = 4.0;  // RBN lines a second
    bool fast = false;     // as fast as the socket takes them
    int burst = 0;         // lines a write; 0: 1 (cluster), 1 to 8 at random (RBN), 50 with fast
    int chunkBytes = 0;    // cut writes into pieces of this size; 0: whole writes
    std::optional<std::uint64_t> seed;
    double duration = 0;  // seconds; 0: until stopped
    bool stopOnStdinEof = false;
    qint64 count = 0;  // streamed lines a connection; 0: no limit
    QString portFile;
    double webInterval = 20;  // seconds between new web spots
};

// The usage text of korvane-demofeed.
QString feedUsage();

// Reads the command line (arguments after the program name). On failure
// returns nothing and sets error.
std::optional<FeedOptions> parseFeedOptions(const QStringList& args, QString& error);

class FeedServer : public QObject {
    Q_OBJECT
public:
    explicit FeedServer(FeedOptions options, QObject* parent = nullptr);
    ~FeedServer() override;

    // Opens the three ports on 127.0.0.1; on failure sets error and closes what was opened.
    bool listen(QString& error);
    void close();

    quint16 clusterPort() const;
    quint16 rbnPort() const;
    quint16 httpPort() const;
    // {"cluster":P1,"rbn":P2,"http":P3}
    QByteArray portsJson() const;

    const FeedOptions& options() const { return options_; }
    // The current web spots, newest first.
    const std::vector<SotaSpot>& sotaSpots() const { return sota_; }
    const std::vector<GmaSpot>& gmaSpots() const { return gma_; }
    // Adds one SOTA and one GMA spot, as the web timer does.
    void addWebSpots();

    // Seed of the n-th connection of a kind (1 cluster, 2 RBN, 3 web).
    std::uint64_t seedFor(int kind, int n) const;
    // Start of the feed's clock.
    UtcSeconds clockStart() const { return start_; }

private:
    void acceptStream(QTcpServer* server, bool rbn);
    void acceptHttp();

    FeedOptions options_;
    std::uint64_t baseSeed_;
    UtcSeconds start_;
    QTcpServer* cluster_;
    QTcpServer* rbn_;
    QTcpServer* http_;
    QTimer* webTimer_;
    int clusterConnections_ = 0;
    int rbnConnections_ = 0;
    LineMaker web_;
    int webAdded_ = 0;
    int nextSotaId_ = 40000;
    std::vector<SotaSpot> sota_;
    std::vector<GmaSpot> gma_;
};

// The answer to one HTTP request (the request text up to its empty line).
QByteArray httpResponse(const QByteArray& request, const FeedServer& feed);

}  // namespace korvane::demo
