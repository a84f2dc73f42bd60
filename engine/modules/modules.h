#pragma once
// The engine put together: every module's types, driver steps and systems, wired into the
// application. This layer sits above every module and the application, so that no module
// needs to know the application and the application needs to know no module.
#include "engine/app/app.h"

namespace engine {

// Every engine type and driver step, in dependency order.
void registerEngineTypes();
// Every engine system, after the window (if any) exists.
void installModules(App& app);
// The two above, as the application takes them.
Platform enginePlatform();

}  // namespace engine
