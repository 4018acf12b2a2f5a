#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"
#include "window/views.h"

namespace korvane {

// Reference lines under IOTA, WFF and RDA spots, each called right after the
// spot line was appended to its view. The data files of the working
// directory are read on first use and kept; a file is read again when its
// size or time of writing changes (or when the files cannot tell), so a file
// edited while the program runs is seen at the next spot.
class References {
public:
    // iotaFile is the iotafile= setting (a file under files/), read at each spot.
    References(ViewModel& views, Files& files, ErrorReport& errors, const std::string& iotaFile)
        : views_(views), files_(files), errors_(errors), iotaFile_(iotaFile)
    {
    }

    void addIOTAinfo(std::string_view line);
    void addWFFinfo(std::string_view line);
    void addRDAinfo(std::string_view line);

private:
    // The lines of a data file, kept until the file changes; nullptr when it
    // cannot be read (and then nothing of it is kept).
    const std::vector<std::string_view>* dataLines(const std::string& path);
    // The same, but a file that cannot be read sends "File not found" to the
    // error report: the caller carries on as if no line had matched, so the
    // rest of the received text is still handled.
    const std::vector<std::string_view>* dataLinesOrReport(const std::string& path);

    // A data file as read, with its lines cut once. The lines point into
    // text, so a DataFile stays where the map put it.
    struct DataFile {
        std::optional<FileStamp> stamp;
        std::string text;
        std::vector<std::string_view> lines;
    };
    std::map<std::string, DataFile> dataFiles_;

    ViewModel& views_;
    Files& files_;
    ErrorReport& errors_;
    const std::string& iotaFile_;
};

}  // namespace korvane
