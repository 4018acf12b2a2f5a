#pragma once

// What the benchmarks share: a client on ports that do nothing, and the
// fixture files of the source tree.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/textfile.h"
#include "root/client.h"

namespace korvane::bench {

class NullConnection : public Connection {
public:
    void connectTo(const std::string&, int) override {}
    void disconnect() override {}
    bool isConnected() const override { return true; }
    void send(std::string_view) override {}
};

class NullSound : public SoundPlayer {
public:
    void play(const std::string&, bool) override {}
};

class NullHttp : public HttpClient {
public:
    void get(const std::string&, Done) override {}
};

class NullOpener : public AddressOpener {
public:
    OpenResult open(const std::string&) override { return {}; }
};

class NullErrors : public ErrorReport {
public:
    void report(const std::string&) override {}
};

class NoFiles : public Files {
public:
    std::optional<std::string> read(const std::string&) override { return std::nullopt; }
};

// A client with the line cap most users keep, the Proto log hidden unless
// asked for.
struct NullPorts {
    // files: the working directory's files; none when not given.
    explicit NullPorts(bool protoShown = false, Files* files = nullptr)
        : client(Ports{cluster, rbn, sound, http, opener, errors, files ? *files : noFiles})
    {
        client.views().setCap(500);
        if (!protoShown)
            client.views().hidePage(pageOf(ViewId::MemoProto));
    }
    NullConnection cluster;
    NullConnection rbn;
    NullSound sound;
    NullHttp http;
    NullOpener opener;
    NullErrors errors;
    NoFiles noFiles;
    Client client;
};

// A file of the source tree, by its path from the top.
inline std::string sourceFile(const char* relative)
{
    const auto path = std::filesystem::path(__FILE__).parent_path() / ".." / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a fixture file, CR LF ended, repeated `rounds` times: a
// session of real lines as a server sends them.
inline std::string repeatedSession(const char* relative, int rounds)
{
    const std::string file = sourceFile(relative);
    std::string wire;
    for (int round = 0; round < rounds; ++round)
        for (std::string_view line : splitLines(file)) {
            wire += line;
            wire += "\r\n";
        }
    return wire;
}

inline std::size_t lineCount(std::string_view s)
{
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace korvane::bench
