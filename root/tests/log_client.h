#pragma once

#include <string>
#include <vector>

#include "log/tests/log_rig.h"
#include "replay/replay.h"
#include "support.h"

namespace korvane::test {

// Germany on 20 m CW, confirmed; England on 40 m SSB.
inline const std::string kLog = "header\n<EOH>\n" +
                                adifRecord({{"CALL", "DL1ABC"}, {"BAND", "20m"}, {"MODE", "CW"}, {"QSL_RCVD", "Y"}}) +
                                adifRecord({{"CALL", "G4XYZ"}, {"BAND", "40m"}, {"MODE", "SSB"}});

// A client in a working directory with stamped files, the test country
// file and its numbers.
struct LogClient {
    using V = std::vector<std::string>;

    explicit LogClient(const std::string& alerts = "needed=on\nneededband=on\nneededmode=on\n",
                       const std::string& settings = "maxlines=500\nrbndxflood=100\nadif=logs/main.adi\n")
    {
        files.put("korvane.cfg", settings);
        files.put("kralert.cfg", alerts);
        files.put("krpattern.cfg", "");
        files.put("images/green.bmp", "BM");
        files.put("images/red.bmp", "BM");
        files.put("files/cty.dat", readSourceFile("country/tests/data/cty.dat"));
        files.put("files/cty.csv", readSourceFile("country/tests/data/cty.csv"));
        files.put("logs/main.adi", kLog);
    }
    Client& client() { return replay.client; }
    V lines(ViewId id)
    {
        const auto& l = client().views().view(id).lines();
        return {l.begin(), l.end()};
    }
    V logLines()
    {
        V found;
        for (const std::string& l : lines(ViewId::MemoDX))
            if (l.starts_with("*** log "))
                found.push_back(l);
        return found;
    }
    void cluster(const std::string& line) { client().onText(LinkId::Cluster, line + "\r\n"); }
    // The files of the sounds played since the last call.
    V sounds()
    {
        V files;
        for (const auto& r : replay.sound.requests)
            files.push_back(r.file);
        replay.sound.requests.clear();
        return files;
    }

    test::StampedFiles files;
    Replay replay{files};
};

}  // namespace korvane::test
