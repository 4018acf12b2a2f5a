#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace korvane {

// Lets each key through at most once within a span of time: the guard of
// alerts and notifications that would otherwise repeat for every spot of the
// same station. Bounded: past maxKeys keys the oldest are forgotten first.
class RepeatGuard {
public:
    explicit RepeatGuard(std::int64_t spanMs, std::size_t maxKeys = 10000) : spanMs_(spanMs), maxKeys_(maxKeys) {}

    // Whether key passes at now (milliseconds of a steady clock): it does
    // when it has not passed within the span before now.
    bool pass(const std::string& key, std::int64_t now);

    std::size_t size() const { return last_.size(); }

private:
    // Forgets the keys whose span has ended, and the oldest past the bound.
    void forget(std::int64_t now);

    std::int64_t spanMs_;
    std::size_t maxKeys_;
    std::unordered_map<std::string, std::int64_t> last_;
    std::deque<std::pair<std::int64_t, std::string>> order_;  // passes, oldest first
};

}  // namespace korvane
