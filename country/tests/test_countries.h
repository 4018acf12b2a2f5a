#pragma once

#include <memory>

#include "country/ctyfile.h"
#include "support.h"

namespace korvane::test {

// The small country file of the tests, read once and shared by every test of
// a binary that looks calls up.
inline const CountryLookup& testCountries()
{
    static const CountryLookup lookup(
        std::make_shared<const CountryTable>(readCountryFile(readSourceFile("country/tests/data/cty.dat")).table));
    return lookup;
}

}  // namespace korvane::test
