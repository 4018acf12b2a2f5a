// Fuzzes the krpattern.cfg reader and the rule match on their own. The input
// is split at its first NUL into the file and a spot comment. Besides not
// crashing: each rule's fields are upper-cased and at most 40 bytes, there is
// one log line per rule, and matching every rule against the comment keeps
// the Proto log within its cap.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/pattern.h"
#include "window/views.h"

namespace {

// Names the broken invariant in the crash report.
#define check(ok) ((ok) ? void() : fail(#ok))
[[noreturn]] void fail(const char* invariant)
{
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

bool upper(std::string_view s)
{
    for (char c : s)
        if (c >= 'a' && c <= 'z')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view text = input.substr(0, nul);
    const std::string_view comment = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1, 40);

    const korvane::PatternResult r = korvane::readPatterns(text);
    check(r.rules.size() == r.log.size());
    for (const korvane::PatternRule& rule : r.rules) {
        check(rule.category.size() <= 40 && rule.pattern.size() <= 40 && rule.sound.size() <= 40);
        check(upper(rule.category) && upper(rule.pattern) && upper(rule.sound));
    }

    korvane::ViewModel views;
    constexpr std::int32_t kCap = 8;
    views.setCap(kCap);
    const korvane::PreparedComment prepared(comment);
    check(prepared.text() == comment && prepared.digitsEnd().size() == comment.size() + 1);
    for (const korvane::PatternRule& rule : r.rules)
        korvane::matchRule(views, rule, prepared);
    check(views.view(korvane::ViewId::MemoProto).size() <= static_cast<std::size_t>(kCap) + 1);
    return 0;
}
