#pragma once
// Checks shared by the fuzz targets; a failed check stops the run as a
// finding.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "window/catalogue.h"
#include "window/views.h"

namespace korvane::fuzz {

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

// No view holds an entry over the entry bound, nor more lines than its cap or
// the ceiling of uncapped appends lets it keep.
inline void requireViewBounds(const ViewModel& views)
{
    const std::size_t most = std::max(static_cast<std::size_t>(std::max(views.cap(), 0)), kUncappedCeiling) + 1;
    for (std::size_t v = 0; v < kViewCount; ++v) {
        const SpotView& view = views.view(static_cast<ViewId>(v));
        require(view.size() <= most);
        for (const std::string& entry : view.lines())
            require(entry.size() <= kMaxViewEntryBytes);
    }
}

}  // namespace korvane::fuzz
