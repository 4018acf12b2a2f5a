#include "config/pattern.h"

#include "app/context.h"
#include "app/textfile.h"

namespace korvane {

PatternRule parsePatternRule(std::string_view) { return {}; }

void LoadPattern(Context& ctx)
{
    ctx.rules.clear();
    readFileOrThrow(ctx.ports.files, kPatternFile);
}

}  // namespace korvane
