#include "game/campaign/CharacterSelector.h"

#include <charconv>

#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/services/SoundManager.h"

namespace Vexhold {

void CharacterSelector::reflect(engine::TypeBuilder<CharacterSelector>& t) {
    t.field("characterPlacer", &CharacterSelector::characterPlacer).method("Select", &CharacterSelector::Select);
}

void CharacterSelector::start() { characterPlacer = world().findObjectOfType<CharacterPlacement>(); }

void CharacterSelector::Select() {
    CharacterPlacement* cp = characterPlacer.get();
    if (!cp) return;
    if (SoundManager* s = SoundManager::instance()) s->soundMenuBeep();
    const std::string& n = object().name();
    int index = 0;
    // Only the leading number counts: "12b" gives 12, while "b12" selects nothing although the
    // beep has played.
    if (std::from_chars(n.data(), n.data() + n.size(), index).ec != std::errc()) return;
    cp->selectTroop(index);
}

}  // namespace Vexhold
