#include "cluster/receive.h"

#include "app/context.h"

namespace korvane {

std::string removechars(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c == ',' || c == '+' || c == ':')
            c = ' ';
    return r;
}

ClusterSpot cutSpot(std::string_view) { return {}; }

void ClusterReceiver::TelnetReceive(std::string_view) {}

}  // namespace korvane
