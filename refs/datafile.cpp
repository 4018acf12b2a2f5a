#include "app/errors.h"
#include "refs/refs.h"

namespace korvane {

std::optional<std::string> References::readDataFileOrReport(const std::string& path)
{
    auto content = files_.read(path);
    if (!content)
        errors_.report(kFileNotFound);
    return content;
}

}  // namespace korvane
