#include "config/alertcfg.h"

#include "app/context.h"
#include "app/textfile.h"

namespace korvane {

void LoadAlertCfg(Context& ctx)
{
    ctx.alerts = AlertConfig{};
    readFileOrThrow(ctx.ports.files, kAlertFile);
}

}  // namespace korvane
