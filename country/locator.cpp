/*
 * Turns Maidenhead locators into coordinates and works out the bearing and distance between two
 * points. Both use degrees with north and east positive, so the result of locatorCentre() can go
 * straight into pathBetween().
 */
#include "country/locator.h"

#include <cmath>
#include <numbers>

namespace korvane {

namespace {

constexpr double kEarthRadiusKm = 6371.0;

double radians(double d) { return d * std::numbers::pi / 180.0; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<LatLon> locatorCentre(std::string_view loc)
{
    if (loc.size() != 4 && loc.size() != 6)
        return std::nullopt;
    const char f0 = upper(loc[0]), f1 = upper(loc[1]);
    if (f0 < 'A' || f0 > 'R' || f1 < 'A' || f1 > 'R' || loc[2] < '0' || loc[2] > '9' || loc[3] < '0' || loc[3] > '9')
        return std::nullopt;
    // This is the south-west corner of the square, to which the centre offsets are added. For
    // JO62, J is 9 and O is 14: longitude -180 + 180 + 12 = 12, latitude -90 + 140 + 2 = 52,
    // centre 52.5 north, 13 east.
    double lon = -180.0 + (f0 - 'A') * 20.0 + (loc[2] - '0') * 2.0;
    double lat = -90.0 + (f1 - 'A') * 10.0 + (loc[3] - '0') * 1.0;
    if (loc.size() == 4)
        return LatLon{lat + 0.5, lon + 1.0};
    const char s0 = upper(loc[4]), s1 = upper(loc[5]);
    if (s0 < 'A' || s0 > 'X' || s1 < 'A' || s1 > 'X')
        return std::nullopt;
    lon += (s0 - 'A') * (2.0 / 24.0) + 1.0 / 24.0;
    lat += (s1 - 'A') * (1.0 / 24.0) + 0.5 / 24.0;
    return LatLon{lat, lon};
}

Path pathBetween(LatLon a, LatLon b)
{
    const double la1 = radians(a.latitude), la2 = radians(b.latitude);
    const double dLon = radians(b.longitude - a.longitude);
    // The haversine keeps short distances exact.
    const double h =
        std::pow(std::sin((la2 - la1) / 2), 2) + std::cos(la1) * std::cos(la2) * std::pow(std::sin(dLon / 2), 2);
    // Rounding can lift h just above 1 for opposite points, where asin would give NaN.
    const double km = 2 * kEarthRadiusKm * std::asin(std::sqrt(std::min(1.0, h)));
    const double y = std::sin(dLon) * std::cos(la2);
    const double x = std::cos(la1) * std::sin(la2) - std::sin(la1) * std::cos(la2) * std::cos(dLon);
    double bearing = std::atan2(y, x) * 180.0 / std::numbers::pi;
    int whole = static_cast<int>(std::lround(bearing));
    // atan2 gives -180 to 180; wrapping after rounding keeps the result within 0 to 359, so -90
    // becomes 270.
    whole = ((whole % 360) + 360) % 360;
    return {whole, static_cast<int>(std::lround(km))};
}

}  // namespace korvane
