// Fuzzes the ADIF reader and what the logs make of its records: the input is
// read as a log file with a few entities of the country file. Besides not
// crashing: every field lies within the input, no record is empty, the count
// is the records handed on, a stop names its line; every QSO's call is
// upper-cased and within its bound, its band a label of the program; and the
// marks of a few spots over the tables are texts of the known marks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "country/ctycsv.h"
#include "country/ctyfile.h"
#include "log/adif.h"
#include "log/logfiles.h"
#include "log/qso.h"
#include "spots/bandplan.h"

namespace {

#define check(ok) ((ok) ? void() : fail(#ok))
[[noreturn]] void fail(const char* invariant)
{
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

// A few entities of the country file, with their DXCC numbers.
std::shared_ptr<const korvane::CountryTable> country()
{
    static const auto table = [] {
        korvane::CountryTable t =
            korvane::readCountryFile("Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DA,DL,DO;\n"
                                     "Netherlands: 14: 27: EU: 52.28: -5.47: -1.0: PA:\n    PA,PD;\n"
                                     "United States of America: 05: 08: NA: 37.60: 91.87: 5.0: K:\n    K,N,W;\n")
                .table;
        korvane::numberEntities(t,
                                korvane::readDxccNumbers("DL,Germany,230,EU\nPA,Netherlands,263,EU\nK,USA,291,NA\n"));
        return std::make_shared<const korvane::CountryTable>(std::move(t));
    }();
    return table;
}

class OneFile : public korvane::Files {
public:
    explicit OneFile(std::string_view bytes) : bytes_(bytes) {}
    std::optional<std::string> read(const std::string&) override { return bytes_; }
    std::optional<korvane::FileStamp> stamp(const std::string&) override
    {
        return korvane::FileStamp{bytes_.size(), 1};
    }

private:
    std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t handed = 0;
    const korvane::AdifReadResult r = korvane::readAdif(input, [&](const korvane::AdifRecord& record) {
        ++handed;
        check(!record.fields().empty());
        for (const korvane::AdifField& f : record.fields()) {
            check(!f.name.empty());
            check(f.name.data() >= input.data() && f.name.data() + f.name.size() <= input.data() + input.size());
            check(f.value.data() >= input.data() && f.value.data() + f.value.size() <= input.data() + input.size());
        }
        if (const auto q = korvane::qsoOf(record)) {
            check(!q->call.empty() && q->call.size() <= korvane::kMaxQsoCallLength);
            for (char c : q->call)
                check(!(c >= 'a' && c <= 'z'));
            check(!q->band || *q->band < korvane::kBandLabels.size());
        }
    });
    check(r.records == handed);
    check(!r.problem || r.problem->starts_with("line "));

    OneFile files(input);
    const std::vector<std::string> paths{"log.adi"};
    korvane::LogFiles logs(files, paths);
    const std::vector<std::string> notices = logs.refresh(country(), [] { return 0; });
    check(notices.size() == 1 && notices[0].starts_with("*** log log.adi: "));
    static const std::set<std::string> marks{"",       "NEW",         "NEW BAND",          "NEW MODE",
                                             "WORKED", "UNCONFIRMED", "WORKED UNCONFIRMED"};
    for (std::string_view call : {"DL1ABC", "PA3ABC", "K1AB", "W1AW/MM"})
        for (std::size_t band : {std::size_t{0}, std::size_t{6}, std::size_t{15}})
            for (auto group : {korvane::ModeGroup::Cw, korvane::ModeGroup::Phone, korvane::ModeGroup::Digital})
                for (std::optional<std::uint16_t> dxcc :
                     {std::optional<std::uint16_t>(), std::optional<std::uint16_t>(230)})
                    check(marks.count(logs.mark(call, dxcc, band, group).text()) == 1);
    return 0;
}
