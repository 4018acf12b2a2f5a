// Fuzzes the double-click lookups and the SOTA map page: any clicked line,
// any click position, any settings (base addresses and station values), any
// view and connection state:
// - every address opened is http or https and holds no blank or control
//   character;
// - every command sent is one line (ended by CR LF) without a control
//   character in it;
// - a selected reference is at most 12 characters.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "lookups/lookups.h"
#include "window/catalogue.h"

namespace {

using korvane::lookups::LookupAction;

// Blanks and control characters: C0, DEL and the UTF-8 forms of C1.
bool holdsControlOrBlank(std::string_view s, bool blankAllowed)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 32 || c == 0x7F || (c == ' ' && !blankAllowed))
            return true;
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(s[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

bool startsNoCase(std::string_view s, std::string_view lowerHead)
{
    if (s.size() < lowerHead.size())
        return false;
    for (std::size_t i = 0; i < lowerHead.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerHead[i])
            return false;
    }
    return true;
}

void check(const LookupAction& a)
{
    for (const std::string& address : a.open) {
        if (!startsNoCase(address, "http://") && !startsNoCase(address, "https://"))
            std::abort();
        if (holdsControlOrBlank(address, false))
            std::abort();
    }
    for (const auto* commands : {&a.toCluster, &a.toRbn})
        for (const std::string& command : *commands) {
            if (command.size() < 2 || command.compare(command.size() - 2, 2, "\r\n") != 0)
                std::abort();
            if (holdsControlOrBlank(std::string_view(command).substr(0, command.size() - 2), true))
                std::abort();
        }
}

// Whether text has at most n characters as the lookups count them (a byte
// that does not begin a valid sequence counts as one): past the n-th
// character nothing is left.
bool atMostCharacters(std::string_view text, int n)
{
    return korvane::lookups::utf16Index(text, n + 1) == korvane::lookups::utf16Index(text, n + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    korvane::lookups::LookupSettings s;
    for (std::string* field : {&s.ctyinfo, &s.myloc, &s.locator, &s.circles, &s.miles, &s.refresh, &s.lookupurl,
                               &s.iotaurl, &s.sotainfourl, &s.gmainfourl, &s.sotamapurl})
        *field = in.ConsumeRandomLengthString(48);
    const korvane::lookups::Connections up{in.ConsumeBool(), in.ConsumeBool()};
    const int column = in.ConsumeIntegralInRange<int>(-2, 160);
    const int lineNumber = in.ConsumeIntegralInRange<int>(0, 4);
    const auto view = static_cast<korvane::ViewId>(in.ConsumeIntegralInRange<std::size_t>(0, korvane::kViewCount - 1));
    const std::string text = in.ConsumeRemainingBytesAsString();

    // The clicked line as the pane gives it (up to its first line break), and
    // the view's texts for a click on any screen line.
    const korvane::lookups::ClickedLine click{korvane::lookups::screenLineOf(text, 1), 1, column};
    if (auto a = korvane::lookups::doubleClick(view, click, s, up))
        check(*a);
    const std::deque<std::string> texts{text, "second"};
    if (auto a = korvane::lookups::doubleClickOnLines(view, texts, lineNumber, column, s, up))
        check(*a);
    for (korvane::ViewId v : {korvane::ViewId::MemoSOTAwatch, korvane::ViewId::MemoDX, korvane::ViewId::MemoInfo,
                              korvane::ViewId::MemoIOTA, korvane::ViewId::MemoSOTA, korvane::ViewId::MemoGMA})
        if (auto a = korvane::lookups::doubleClick(v, click, s, up))
            check(*a);
    check(korvane::lookups::openSotaMap(s));

    for (bool upper : {true, false}) {
        const auto taken = korvane::lookups::selectedReference(click, upper);
        if (!atMostCharacters(taken.text, 12) || taken.selection.length > 12 || taken.selection.length < 0)
            std::abort();
    }
    return 0;
}
