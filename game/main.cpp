// The vexhold executable.
#include "engine/app/app.h"
#include "game/register_types.h"

int main(int argc, char** argv) {
    engine::GameHooks hooks;
    hooks.registerTypes = Vexhold::registerAllTypes;
    return engine::runApp(argc, argv, hooks);
}
