/*
 * Collects the QSOs of a log as bit masks per entity and per call, and turns the masks of several
 * logs into one mark for a spot. WorkedTable::add fills both maps; markOf reads them through
 * entity and callPairs and joins the tables with OR before it judges, so a QSO in one log counts
 * for all. SpotMark::text then words the result.
 */
#include "log/worked.h"

namespace korvane {

void WorkedTable::add(const Qso& qso, std::uint16_t entity)
{
    ++qsos_;
    // 0 stands for an unknown band or group. That works because a real pair sets one bit: band 3
    // with group 1 sets bit 10. band * 3 + group must stay below 64.
    const std::uint64_t pair = qso.band && qso.group ? pairBit(*qso.band, *qso.group) : 0;
    if (pair) {
        auto [it, added] = calls_.try_emplace(qso.call, 0);
        it->second |= pair;
    }
    // Comes after the call was recorded, so a QSO without a known entity still counts towards
    // WORKED.
    if (entity == 0)
        return;
    EntityWork& e = entities_[entity];
    if (qso.band)
        e.bands |= std::uint32_t{1} << *qso.band;
    if (qso.group)
        e.groups = static_cast<std::uint8_t>(e.groups | (1u << static_cast<unsigned>(*qso.group)));
    e.pairs |= pair;
    if (qso.confirmed)
        e.confirmed |= pair;
}

const WorkedTable::EntityWork* WorkedTable::entity(std::uint16_t dxcc) const
{
    const auto it = entities_.find(dxcc);
    return it == entities_.end() ? nullptr : &it->second;
}

std::uint64_t WorkedTable::callPairs(std::string_view upperCall) const
{
    const auto it = calls_.find(upperCall);
    return it == calls_.end() ? 0 : it->second;
}

std::string SpotMark::text() const
{
    std::string t;
    switch (mark) {
    case LogMark::None:
        break;
    case LogMark::New:
        return "NEW";
    case LogMark::NewBand:
        return "NEW BAND";
    case LogMark::NewMode:
        return "NEW MODE";
    case LogMark::Worked:
        t = "WORKED";
        break;
    }
    if (unconfirmed)
        t += t.empty() ? "UNCONFIRMED" : " UNCONFIRMED";
    return t;
}

SpotMark markOf(std::span<const WorkedTable* const> tables, std::string_view upperCall,
                std::optional<std::uint16_t> dxcc, std::optional<std::size_t> band, ModeGroup group)
{
    const std::uint64_t pair = band ? WorkedTable::pairBit(*band, group) : 0;
    std::uint64_t callPairs = 0;
    bool worked = false;
    WorkedTable::EntityWork e;
    for (const WorkedTable* t : tables) {
        if (pair)
            callPairs |= t->callPairs(upperCall);
        if (!dxcc || *dxcc == 0)
            continue;
        if (const WorkedTable::EntityWork* w = t->entity(*dxcc)) {
            worked = true;
            e.bands |= w->bands;
            e.groups = static_cast<std::uint8_t>(e.groups | w->groups);
            e.pairs |= w->pairs;
            e.confirmed |= w->confirmed;
        }
    }
    SpotMark m;
    if (dxcc && *dxcc != 0) {
        if (!worked)
            return {LogMark::New, false};
        if (band && !(e.bands & (std::uint32_t{1} << *band)))
            return {LogMark::NewBand, false};
        if (!(e.groups & (1u << static_cast<unsigned>(group))))
            return {LogMark::NewMode, false};
        // Band and group can each be worked without the pair: after 20 in CW and 40 in phone, a
        // spot on 20 in phone passes both checks above. The test of e.pairs keeps such a spot from
        // being called unconfirmed.
        m.unconfirmed = pair && (e.pairs & pair) && !(e.confirmed & pair);
    }
    // With no band, both masks are 0 and the mark stays None.
    if (callPairs & pair)
        m.mark = LogMark::Worked;
    return m;
}

}  // namespace korvane
