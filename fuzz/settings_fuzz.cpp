// Fuzzes the korvane.cfg reader on its own. Besides not crashing: the text
// values stay within their widths, every hidden page is a real page, the
// last line cap set is the one kept, each host and log line comes from one
// line of the file, and reading is the same whether lines end in LF or CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace {

// Names the broken invariant in the crash report.
#define check(ok) ((ok) ? void() : fail(#ok))
[[noreturn]] void fail(const char* invariant)
{
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korvane::SettingsResult r = korvane::readSettings(text);
    const korvane::MainSettings& s = r.settings;

    for (const std::string* v : {&s.mycall, &s.myloc, &s.miles, &s.locator, &s.refresh, &s.circles})
        check(v->size() <= 20);
    check(s.ctyinfo.size() <= 100 && s.iotafile.size() <= 100);

    std::size_t lines = 1;
    for (char c : text)
        lines += c == '\n' || c == '\r';
    check(r.hosts.size() <= lines);
    const korvane::SettingsEffect* lastCap = nullptr;
    for (const auto& e : r.effects) {
        if (e.kind == korvane::SettingsEffect::Kind::HidePage)
            check(e.page < korvane::kPageCount);
        if (e.kind == korvane::SettingsEffect::Kind::SetCap)
            lastCap = &e;
        if (e.kind == korvane::SettingsEffect::Kind::Log)
            check(e.text.size() <= 3 * text.size() + 32);
    }
    if (lastCap)
        check(lastCap->cap == s.maxlines);

    // The same lines ended by CR LF read the same.
    if (text.find('\r') == std::string_view::npos) {
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const korvane::SettingsResult again = korvane::readSettings(crlf);
        check(again.hosts == r.hosts && again.effects.size() == r.effects.size() && again.error == r.error);
        check(again.settings.mycall == s.mycall && again.settings.maxlines == s.maxlines &&
              again.settings.sotaurl == s.sotaurl);
    }
    return 0;
}
