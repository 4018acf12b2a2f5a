#include "refs/refs.h"

#include <array>

#include "base/text.h"
#include "base/textfile.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

// Searched in this order: the first code found anywhere in the comment wins,
// whatever its position.
constexpr std::array<std::string_view, 7> kContinents = {"EU", "AF", "AN", "AS", "NA", "SA", "OC"};

// The IOTA reference of the prepared comment t, or empty.
std::string findReference(std::string_view t)
{
    for (auto code : kContinents) {
        std::string hyphen = std::string(code) + "-";
        if (std::size_t p = pos(hyphen, t))
            return upperCased(trimmedView(copyRange(t, static_cast<long>(p), 6)));
    }
    // 'EU005' or 'EU 5' after a blank: the code, a hyphen and what follows.
    for (auto code : kContinents) {
        std::string blank = " " + std::string(code);
        if (std::size_t q = pos(blank, t)) {
            auto num = trimmedView(copyRange(t, static_cast<long>(q) + 3, 3));
            return std::string(copyRange(t, static_cast<long>(q) + 1, 2)) + "-" + std::string(num);
        }
    }
    return {};
}

}  // namespace

void References::addIOTAinfo(std::string_view line)
{
    std::string t = removechars(" " + upperCased(spotComment(line)));
    std::string ref = findReference(t);
    if (ref.empty())
        return;
    // 'EU-5' and 'EU-12' are written with three digits in the data file.
    while (ref.size() < 6)
        ref.insert(3, "0");
    views_.addMemoProto(t + "<=== IOTA Reference identified ===> " + ref);

    // A missing IOTA file is only a log line: the spot stays without its
    // reference line.
    const auto* lines = dataLines("files/" + iotaFile_);
    if (!lines) {
        views_.addMemoProto("FILE NOT FOUND " + iotaFile_);
        return;
    }
    for (std::string_view l : *lines) {
        if (!contains(l, ref))
            continue;
        std::string_view rest = l;
        auto f1 = takeCommaField(rest);
        auto f2 = takeCommaField(rest);
        std::string info = "[";
        info.append(f1).append(" | ").append(f2).append(" | ").append(trimmedView(rest)).append(" ]");
        views_.appendUncapped(ViewId::MemoIOTA, cp1252ToUtf8(info));
        return;
    }
}

}  // namespace korvane
