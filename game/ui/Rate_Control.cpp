#include "game/ui/Rate_Control.h"

#include "engine/app/app.h"
#include "engine/app/open_link.h"
#include "engine/content/registry.h"

namespace Vexhold {

void Rate_Control::reflect(engine::TypeBuilder<Rate_Control>& t) { t.method("btnRate", &Rate_Control::btnRate); }

std::string Rate_Control::storeLink(const std::string& prefix, const std::string& appId) { return prefix + appId; }

bool Rate_Control::openStorePage(const std::string& prefix, const std::string& appId) {
    // openLink refuses anything but an http or https link to a plain host.
    return engine::openLink(storeLink(prefix, appId));
}

void Rate_Control::btnRate() {
    const engine::AppInfo& info = engine::appInfo();
    openStorePage(info.storeLinkPrefix, info.identifier);
}

}  // namespace Vexhold
