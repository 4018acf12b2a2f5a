#include "alerts/alerts.h"

#include "app/context.h"

namespace korvane {

void CheckCalls4Alert(Context&, std::string_view, std::string_view, std::string_view, int, std::int32_t) {}
void DXAlert(Context&, std::string_view, std::string_view, int) {}

}  // namespace korvane
