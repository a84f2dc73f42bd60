// The vexhold executable.
#include <string>
#include <vector>

#include "engine/modules/modules.h"
#include "game/battle_command.h"
#include "game/register_types.h"

int main(int argc, char** argv) {
    // With argc at 2 the range from argv + 2 is empty, so the command gets no arguments; "battle a
    // b" passes just a and b.
    if (argc > 1 && std::string(argv[1]) == "battle")
        return Vexhold::runBattleCommand(std::vector<std::string>(argv + 2, argv + argc), argv[0]);
    engine::GameHooks hooks;
    hooks.registerTypes = Vexhold::registerAllTypes;
    return engine::runApp(argc, argv, engine::enginePlatform(), hooks);
}
