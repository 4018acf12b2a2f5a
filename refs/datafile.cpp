#include "refs/datafile.h"

#include "app/context.h"
#include "app/errors.h"

namespace korvane {

std::optional<std::string> readDataFileOrReport(Context& ctx, const std::string& path)
{
    auto content = ctx.ports.files.read(path);
    if (!content)
        ctx.ports.errors.report(kFileNotFound);
    return content;
}

}  // namespace korvane
