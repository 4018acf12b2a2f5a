// The user's log: reading a generated log of 100,000 QSOs (the ADIF reader,
// the QSOs and the worked tables, the country file's lookup of the calls
// without a DXCC field), what the event loop does with a read (taking it in),
// and the mark of a spot.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench_support.h"
#include "country/countryfile.h"
#include "log/logfiles.h"

namespace korvane {
namespace {

constexpr int kQsos = 100000;

// A log as logging programs write one: a header, then a QSO a line with the
// usual fields; withDxcc: every QSO names its entity, else none does.
std::string generatedLog(bool withDxcc)
{
    const char* heads[] = {"DL", "PA", "K",  "W",  "JA", "VK", "UA", "UA9", "EA8", "G",  "IT9", "VP8", "3D2", "ZS",
                           "F",  "ON", "OH", "SM", "LA", "OZ", "SP", "OK",  "HA",  "YO", "LZ",  "9A",  "S5",  "CT"};
    const char* dxcc[] = {"230", "263", "291", "291", "339", "150", "54",  "15",  "29",  "223",
                          "248", "141", "176", "462", "227", "209", "224", "284", "266", "221",
                          "269", "503", "239", "275", "212", "497", "499", "272"};
    const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    const char* freqs[] = {"1.830",  "3.525",  "7.025",  "10.120", "14.025",
                           "18.080", "21.025", "24.900", "28.025", "50.100"};
    const char* modes[][2] = {{"CW", ""}, {"SSB", "USB"}, {"FT8", ""}, {"MFSK", "FT4"}, {"RTTY", ""}};
    auto field = [](std::string& out, std::string_view name, std::string_view value) {
        out += '<';
        out += name;
        out += ':';
        out += std::to_string(value.size());
        out += '>';
        out += value;
        out += ' ';
    };
    std::string log = "Generated for the benchmark\n<ADIF_VER:5>3.1.4 <PROGRAMID:7>Bencher <EOH>\n";
    log.reserve(static_cast<std::size_t>(kQsos) * 260);
    for (int i = 0; i < kQsos; ++i) {
        const int h = i % 28;
        const std::string call = std::string(heads[h]) + std::to_string(i % 10) + char('A' + i % 26) +
                                 char('A' + (i / 26) % 26) + char('A' + (i / 676) % 26);
        field(log, "CALL", call);
        field(log, "QSO_DATE", "20240" + std::to_string(1 + i % 9) + "15");
        field(log, "TIME_ON", "1234");
        field(log, "BAND", bands[i % 10]);
        field(log, "FREQ", freqs[i % 10]);
        field(log, "MODE", modes[i % 5][0]);
        if (*modes[i % 5][1])
            field(log, "SUBMODE", modes[i % 5][1]);
        field(log, "RST_SENT", "599");
        field(log, "RST_RCVD", "579");
        if (withDxcc)
            field(log, "DXCC", dxcc[h]);
        field(log, "QSL_RCVD", i % 3 ? "N" : "Y");
        field(log, "LOTW_QSL_RCVD", i % 4 ? "N" : "Y");
        field(log, "NAME", "Operator Name");
        field(log, "COMMENT", "tnx fer QSO 73");
        log += "<EOR>\n";
    }
    return log;
}

class LogFilesInMemory : public Files {
public:
    std::optional<std::string> read(const std::string& path) override
    {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<FileStamp> stamp(const std::string& path) override
    {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<FileStamp>(FileStamp{it->second.size(), 1});
    }
    std::map<std::string, std::string> files;
};

// The system's country file with its numbers, or the test files where it is
// not installed.
std::shared_ptr<const CountryTable> country()
{
    static const std::shared_ptr<const CountryTable> table = [] {
        DiskFiles disk;
        std::optional<std::string> dat = disk.read(kCountryFileSystem);
        std::optional<std::string> csv = disk.read(kDxccFileSystem);
        if (!dat || !csv) {
            dat = bench::sourceFile("country/tests/data/cty.dat");
            csv = bench::sourceFile("country/tests/data/cty.csv");
        }
        CountryTable t = readCountryFile(*dat).table;
        numberEntities(t, readDxccNumbers(*csv));
        return std::make_shared<const CountryTable>(std::move(t));
    }();
    return table;
}

// The read of the worker: the file's bytes to the worked tables.
void logRead(benchmark::State& state, bool withDxcc)
{
    LogFilesInMemory files;
    files.files["log.adi"] = generatedLog(withDxcc);
    const std::vector<std::string> paths{"log.adi"};
    for (auto _ : state) {
        LogFiles logs(files, paths);
        auto due = logs.due(country());
        LogFiles::Loaded loaded = LogFiles::load(files, std::move(*due), [] { return 0; });
        benchmark::DoNotOptimize(loaded.files.front().table->qsos());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kQsos);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.files["log.adi"].size()));
}

void BM_LogRead100kQsos(benchmark::State& state) { logRead(state, true); }
BENCHMARK(BM_LogRead100kQsos)->Unit(benchmark::kMillisecond);

// No QSO names its entity: every call is looked up in the country file.
void BM_LogRead100kQsosWithoutDxcc(benchmark::State& state) { logRead(state, false); }
BENCHMARK(BM_LogRead100kQsosWithoutDxcc)->Unit(benchmark::kMillisecond);

// What the event loop does with a finished read: take the tables in.
void BM_LogTakeIn100kQsos(benchmark::State& state)
{
    LogFilesInMemory files;
    files.files["log.adi"] = generatedLog(true);
    const std::vector<std::string> paths{"log.adi"};
    LogFiles logs(files, paths);
    const LogFiles::Loaded loaded = LogFiles::load(files, *logs.due(country()), [] { return 0; });
    for (auto _ : state) {
        benchmark::DoNotOptimize(logs.install(loaded));
        benchmark::DoNotOptimize(logs.takeRetired());
    }
}
BENCHMARK(BM_LogTakeIn100kQsos)->Unit(benchmark::kMicrosecond);

// The mark of a spot over the log read, as the alerts and the board ask it.
void BM_LogMark(benchmark::State& state)
{
    LogFilesInMemory files;
    files.files["log.adi"] = generatedLog(true);
    const std::vector<std::string> paths{"log.adi"};
    LogFiles logs(files, paths);
    logs.refresh(country(), [] { return 0; });
    const char* calls[] = {"DL1ABC", "PA3XYZ", "K1AB", "3Y0J", "JA1QQQ", "VP8ZZZ", "W1AW", "ZS6AAA"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(logs.mark(calls[i % 8], 230, i % 16, ModeGroup::Cw));
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LogMark);

}  // namespace
}  // namespace korvane
