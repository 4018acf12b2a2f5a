/*
 * Three free functions that take a context and a line and do nothing.
 */
#include "refs/refs.h"

#include "app/context.h"

namespace korvane {

void addIOTAinfo(Context&, std::string_view) {}
void addWFFinfo(Context&, std::string_view) {}
void addRDAinfo(Context&, std::string_view) {}

}  // namespace korvane
