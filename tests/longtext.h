#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvane::test {

// A text a test builds when it runs, from parts each repeated `count` times.
// A table of cases holding megabyte texts would build them, and have gtest
// copy them, at every start of the test program (ctest starts one per test).
struct LongText {
    struct Part {
        std::size_t count;
        std::string piece;
    };
    LongText() = default;
    LongText(std::string text) : parts{{1, std::move(text)}} {}
    LongText(const char* text) : LongText(std::string(text)) {}
    static LongText repeat(std::size_t count, std::string piece)
    {
        LongText t;
        t.parts.push_back({count, std::move(piece)});
        return t;
    }
    std::string build() const
    {
        std::string s;
        for (const Part& p : parts)
            for (std::size_t i = 0; i < p.count; ++i)
                s += p.piece;
        return s;
    }
    bool empty() const { return build().empty(); }
    std::vector<Part> parts;
};

inline LongText operator+(LongText a, const LongText& b)
{
    a.parts.insert(a.parts.end(), b.parts.begin(), b.parts.end());
    return a;
}

}  // namespace korvane::test
