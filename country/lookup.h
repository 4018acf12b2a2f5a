#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "country/ctyfile.h"

namespace korvane {

// Finds the entity of a call in a country table:
//  1. upper-cased and trimmed, a skimmer's suffix ("-#", "-1") cut; an exact
//     call ('=') on the whole text, '/' parts and all, wins;
//  2. split on '/': the suffixes P M QRP A B R LH LGT are dropped; /MM and /AM
//     have no entity; CALL/digit moves the call to that call area (K1ABC/4 is
//     K4ABC); of two parts left the shorter is the prefix (PA/DL1XYZ and
//     DL1XYZ/PA are both the Netherlands); a call left alone is also tried as
//     an exact call;
//  3. the longest matching prefix wins, with its alias's overrides.
// Answers are kept, so a call seen again costs one hash look-up.
class CountryLookup {
public:
    CountryLookup() = default;
    explicit CountryLookup(std::shared_ptr<const CountryTable> table) : table_(std::move(table)) {}

    // nullopt for a call of no entity, and for text that is no call.
    std::optional<Place> find(std::string_view call) const;
    // The entity of a place this lookup gave.
    const Entity& entity(const Place& p) const { return table_->entities[p.entity]; }
    bool empty() const { return !table_ || table_->entities.empty(); }
    const std::shared_ptr<const CountryTable>& table() const { return table_; }

    // The answers kept: up to this many; then they are forgotten at once.
    // More than the calls of a busy hour on the air, few enough that
    // forgetting them (and growing the table to them) takes a fraction of a
    // millisecond: the spot board looks up every spot's call and spotter, and
    // 50,000 kept answers held the window for 10 ms at each of those steps
    // under a burst of new calls.
    static constexpr std::size_t kMaxKept = 8192;
    // Text longer than this is no call.
    static constexpr std::size_t kMaxCallLength = 40;

private:
    std::optional<Place> resolve(std::string_view call) const;

    std::shared_ptr<const CountryTable> table_;
    mutable std::unordered_map<std::string, std::optional<Place>, TextHash, std::equal_to<>> kept_;
};

}  // namespace korvane
