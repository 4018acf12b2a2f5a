/*
 * Keeps a table of worked contacts for each log file and marks spots against them. An update runs
 * in three steps: due picks the files to read again, load reads them, and install puts the results
 * in place and returns the notices. load works on its arguments alone, while due and install
 * change the object's states; refresh runs all three in a row. mark and anyRead see only the
 * tables the last install listed.
 */
#include "log/logfiles.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "base/text.h"
#include "country/lookup.h"
#include "log/adif.h"

namespace korvane {

namespace {

std::string noticeHead(std::string_view path) { return "*** log " + std::string(path) + ": "; }

std::string seconds(std::int64_t ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(ms < 0 ? 0 : ms) / 1000.0);
    return buf;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

void readFile(Files& files, LogFiles::LoadedFile& f, const LogFiles::Country& country, const LogFiles::Now& now)
{
    const std::string head = noticeHead(f.path);
    // Turned away by its stamp, before any of it is in memory; the check after the read covers a
    // file without a stamp or one grown since.
    if (f.stamp && f.stamp->size > kMaxAdifFileBytes) {
        f.notice = head + "larger than 1 GB, not read";
        return;
    }
    const std::int64_t start = now();
    const std::optional<std::string> bytes = files.read(f.path);
    if (!bytes) {
        // A file that has a stamp exists, so a failed read of it is told as unreadable, not as
        // missing.
        f.missing = !f.stamp;
        f.notice = head + (f.missing ? "not found" : "cannot be read");
        return;
    }
    if (bytes->size() > kMaxAdifFileBytes) {
        f.notice = head + "larger than 1 GB, not read";
        return;
    }
    auto table = std::make_shared<WorkedTable>();
    // A lookup of its own: its kept answers are not shared with the window's.
    std::optional<CountryLookup> lookup;
    if (country)
        lookup.emplace(country);
    std::size_t withoutEntity = 0;
    const AdifReadResult r = readAdif(*bytes, [&](const AdifRecord& record) {
        const std::optional<Qso> q = qsoOf(record);
        if (!q)
            return;
        std::uint16_t entity = 0;
        if (q->dxcc) {
            entity = *q->dxcc;
        } else {
            // Set even when there is no country data, so that due reads the file again once some
            // arrives.
            f.usedCountry = true;
            if (lookup)
                if (const auto place = lookup->find(q->call))
                    entity = lookup->entity(*place).dxcc;
            withoutEntity += entity == 0;
        }
        // A contact without a known entity is added too, with entity 0.
        table->add(*q, entity);
    });
    f.notice = head + counted(table->qsos(), "QSO", "QSOs") + ", " + counted(table->entities(), "entity", "entities") +
               ", read in " + seconds(now() - start) + " s";
    if (withoutEntity > 0)
        f.notice += "; " + counted(withoutEntity, "QSO", "QSOs") +
                    " without a DXCC field whose entity the country file does not give";
    if (r.problem)
        f.notice += "; " + *r.problem;
    // Handed over last, also when reading stopped early: the records before the problem count.
    f.table = std::move(table);
}

}  // namespace

LogFiles::State& LogFiles::stateOf(const std::string& path)
{
    for (State& s : states_)
        if (s.path == path)
            return s;
    states_.push_back(State{path, std::nullopt, nullptr, false, nullptr, false, false});
    return states_.back();
}

std::optional<LogFiles::Due> LogFiles::due(const Country& country)
{
    Due d{{}, country};
    for (const std::string& path : paths_) {
        if (std::any_of(d.files.begin(), d.files.end(), [&](const DueFile& f) { return f.path == path; }))
            continue;  // named twice
        const State& s = stateOf(path);
        const std::optional<FileStamp> stamp = files_.stamp(path);
        // A stamped file is read when new or changed, or when its table relied on other country
        // data than the current; a log with a DXCC number in every contact is not read again for
        // that. Without a stamp, a file already told as missing and holding no table is left
        // alone.
        bool read = !s.tried;
        if (stamp)
            read = read || !s.stamp || *stamp != *s.stamp || (s.table && s.usedCountry && s.country != country);
        else
            // Missing, or a stamp that cannot be had: read it (and tell a
            // missing file once).
            read = read || s.table || !s.missingTold;
        if (read)
            d.files.push_back({path, stamp});
    }
    if (d.files.empty())
        return std::nullopt;
    return d;
}

LogFiles::Loaded LogFiles::load(Files& files, Due due, const Now& now)
{
    // The country data used travels with the result, so install records what the tables were
    // really built from.
    Loaded loaded{{}, due.country};
    for (DueFile& f : due.files) {
        LoadedFile lf;
        lf.path = std::move(f.path);
        lf.stamp = f.stamp;
        try {
            readFile(files, lf, due.country, now);
        } catch (const std::exception&) {
            // Out of memory on another thread: told as a file that cannot be read.
            lf.table.reset();
            lf.notice = noticeHead(lf.path) + "cannot be read";
        }
        loaded.files.push_back(std::move(lf));
    }
    return loaded;
}

std::vector<std::string> LogFiles::install(Loaded loaded)
{
    std::vector<std::string> notices;
    for (LoadedFile& f : loaded.files) {
        State& s = stateOf(f.path);
        s.tried = true;
        // The stamp was taken before the read, so a change during it shows as a difference next
        // time. It is kept after a failed read too: an unreadable file is not tried again until
        // its stamp changes.
        s.stamp = f.stamp;
        // tables_ still points at the old table until it is rebuilt below, so the table is kept
        // alive here.
        if (s.table)
            retired_.push_back(std::move(s.table));
        // Null after a failed read, which takes the file's earlier contacts out of the marks.
        s.table = std::move(f.table);
        s.usedCountry = f.usedCountry;
        s.country = loaded.country;
        if (f.missing) {
            if (!s.missingTold)
                notices.push_back(std::move(f.notice));
            s.missingTold = true;
            continue;
        }
        // A file that vanishes again later is told again.
        s.missingTold = false;
        notices.push_back(std::move(f.notice));
    }
    // Rebuilt from all states, since files not in this load keep their tables.
    tables_.clear();
    for (const State& s : states_)
        if (s.table)
            tables_.push_back(s.table.get());
    return notices;
}

std::vector<std::string> LogFiles::refresh(const Country& country, const Now& now)
{
    auto d = due(country);
    if (!d)
        return {};
    std::vector<std::string> notices = install(load(files_, std::move(*d), now));
    // Only now, with tables_ rebuilt by install, may the replaced tables go.
    retired_.clear();
    return notices;
}

// True also for a log that was read but held no contacts.
bool LogFiles::anyRead() const { return !tables_.empty(); }

SpotMark LogFiles::mark(std::string_view call, std::optional<std::uint16_t> dxcc, std::optional<std::size_t> band,
                        ModeGroup group) const
{
    if (tables_.empty())
        return {};
    return markOf(tables_, upperCased(trimmedView(call)), dxcc, band, group);
}

}  // namespace korvane
