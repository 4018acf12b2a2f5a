#include "refs/refs.h"

#include "base/text.h"
#include "base/textfile.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Brings the comment into the form "DLFF-0001 ..." step by step, logging
// each stage; returns the reference, or empty when the comment has no "FF-".
std::string normaliseAndCut(ViewModel& views, std::string_view line)
{
    std::string t = " " + removechars(upperCased(spotComment(line)));
    views.addMemoProto("1)" + t);

    // 'WFF-DLFF-0001' and 'WFF DLFF-0001': the award's own name goes, the
    // blank before it stays.
    if (std::size_t p = pos(" WFF-", t))
        t.erase(p, 4);
    if (std::size_t p = pos(" WFF", t))
        t.erase(p, 3);

    // 'DLFF 0001' and 'DLFF0001' get their hyphen.
    std::size_t p = pos("FF ", t);
    if (p != 0) {
        t[p + 1] = '-';
    } else {
        p = pos("FF-", t);
        if (p == 0) {
            p = pos("FF", t);
            if (p != 0)
                t.insert(p + 1, "-");
        }
    }
    views.addMemoProto("2)" + t);

    // The prefix is at most three letters before "FF": cut at the first
    // character within them that is not a letter.
    for (std::size_t back = 1; back <= 3; ++back) {
        if (p <= back)
            break;
        std::size_t at = p - back;  // 1-based
        if (!isUpperLetter(t[at - 1])) {
            t.erase(0, at);
            break;
        }
    }
    views.addMemoProto("3)" + t);

    p = pos("FF-", t);
    if (p == 0)
        return {};
    std::string ref;
    if (p >= 2 && p <= 4) {
        auto blank = t.find(' ');
        if (blank != std::string::npos)
            ref = std::string(cut(t, std::min<std::size_t>(blank, 10)));
    }
    if (ref.empty()) {
        long from = static_cast<long>(p) - 3;
        ref = std::string(cut(trimmedView(copyRange(t, from < 1 ? 1 : from, 9)), 10));
    }
    return upperCased(ref);
}

std::string recordLine(std::string_view record)
{
    std::string_view rest = record;
    auto f1 = takeCommaField(rest);
    auto f2 = takeCommaField(rest);
    auto f3 = takeCommaField(rest);
    auto f4 = takeCommaField(rest);
    auto f5 = takeCommaField(rest);
    std::string out;
    out.append(f1).append(" | ").append(f2).append(", ").append(f3).append(" | ").append(f4).append(" | ").append(f5);
    // Further fields are shown only when they hold more than blanks or
    // control characters; what follows the last "," is never shown.
    while (rest.find(',') != std::string_view::npos) {
        auto field = takeCommaField(rest);
        if (field > std::string_view(" "))
            out.append(" | ").append(field);
    }
    return out;
}

}  // namespace

void References::addWFFinfo(std::string_view line)
{
    std::string ref = normaliseAndCut(views_, line);
    if (ref.empty())
        return;
    const auto* lines = dataLinesOrReport("files/wff.csv");
    if (!lines)
        return;
    for (std::string_view l : *lines) {
        if (startsWith(l, ref)) {
            views_.appendUncapped(ViewId::MemoWFF, "[ " + cp1252ToUtf8(recordLine(l)) + " ]");
            return;
        }
    }
}

}  // namespace korvane
