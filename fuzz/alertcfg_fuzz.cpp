// Fuzzes the kralert.cfg reader on its own. Besides not crashing: the SOTA
// and GMA rules are upper-cased, and the log holds one line per list entry
// (watched calls and entities, SOTA and GMA rules) followed by one listing
// line per watched call.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/alertcfg.h"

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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korvane::AlertConfigResult r = korvane::readAlertConfig(text);
    const korvane::AlertConfig& a = r.config;
    for (const std::string& rule : a.sotaRules)
        check(upper(rule));
    for (const std::string& rule : a.gmaRules)
        check(upper(rule));
    const std::size_t calls = a.watchedCalls.size();
    check(r.log.size() == 2 * calls + a.watchedEntities.size() + a.sotaRules.size() + a.gmaRules.size());
    for (std::size_t i = 0; i < calls; ++i)
        check(r.log[r.log.size() - calls + i].rfind(std::to_string(i) + " * ", 0) == 0);
    return 0;
}
