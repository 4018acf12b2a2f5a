#pragma once

#include <optional>
#include <string_view>

namespace korvane {

// A point on the earth in degrees, north and east positive.
struct LatLon {
    double latitude = 0;
    double longitude = 0;
};

// The centre of a Maidenhead locator of 4 or 6 characters ("JO62", "JO62QM"),
// letter case ignored; nullopt for anything else.
std::optional<LatLon> locatorCentre(std::string_view locator);

// The short-path bearing from a to b in whole degrees (0..359, north 0, east
// 90) and the great-circle distance in km, on a sphere of 6371 km.
struct Path {
    int bearing = 0;
    int km = 0;
};
Path pathBetween(LatLon a, LatLon b);

}  // namespace korvane
