/*
 * Remembers when each key last passed and refuses a remembered key until spanMs_ has gone by; each
 * call first clears old entries from both containers.
 */
#include "base/repeatguard.h"

namespace korvane {

void RepeatGuard::forget(std::int64_t now)
{
    // Stopping below maxKeys_ leaves room for the key that pass may insert.
    while (!order_.empty() && (order_.front().first + spanMs_ <= now || last_.size() >= maxKeys_)) {
        const auto it = last_.find(order_.front().second);
        // A key that passed again later stays for that later pass.
        if (it != last_.end() && it->second == order_.front().first)
            last_.erase(it);
        order_.pop_front();
    }
}

bool RepeatGuard::pass(const std::string& key, std::int64_t now)
{
    forget(now);
    const auto it = last_.find(key);
    if (it != last_.end() && now - it->second < spanMs_)
        return false;
    last_[key] = now;
    order_.emplace_back(now, key);
    return true;
}

}  // namespace korvane
