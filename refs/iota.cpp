#include "refs/refs.h"

#include <array>

#include "app/context.h"
#include "app/text.h"
#include "app/textfile.h"
#include "cluster/receive.h"

namespace korvane {

namespace {

// Searched in this order: the first code found anywhere in the comment wins,
// whatever its position.
constexpr std::array<std::string_view, 7> kContinents = {"EU", "AF", "AN", "AS", "NA", "SA", "OC"};

// The text before the first "," and the text after it; without a "," the
// part is empty and the text stays whole for the next part.
std::string_view takePart(std::string_view& rest)
{
    auto comma = rest.find(',');
    if (comma == std::string_view::npos)
        return {};
    auto part = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return part;
}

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

void addIOTAinfo(Context& ctx, std::string_view line)
{
    std::string t = removechars(" " + upperCased(copyRange(line, 40, 30)));
    std::string ref = findReference(t);
    if (ref.empty())
        return;
    // 'EU-5' and 'EU-12' are written with three digits in the data file.
    while (ref.size() < 6)
        ref.insert(3, "0");
    ctx.addMemoProto(t + "<=== IOTA Reference identified ===> " + ref);

    // A missing IOTA file is only a log line: the spot stays without its
    // reference line.
    auto content = ctx.ports.files.read("files/" + ctx.settings.iotafile);
    if (!content) {
        ctx.addMemoProto("FILE NOT FOUND " + ctx.settings.iotafile);
        return;
    }
    for (std::string_view l : splitLines(*content)) {
        if (!contains(l, ref))
            continue;
        std::string_view rest = l;
        auto f1 = takePart(rest);
        auto f2 = takePart(rest);
        std::string info = "[";
        info.append(f1).append(" | ").append(f2).append(" | ").append(trimmedView(rest)).append(" ]");
        ctx.views.appendUncapped(ViewId::MemoIOTA, cp1252ToUtf8(info));
        return;
    }
}

}  // namespace korvane
