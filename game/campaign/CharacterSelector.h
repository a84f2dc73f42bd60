#pragma once
// A roster button: selects the roster row named by its object's name.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class CharacterPlacement;

class CharacterSelector : public engine::Component {
public:
    engine::Handle<CharacterPlacement> characterPlacer;

    void start() override;
    void Select();
    static void reflect(engine::TypeBuilder<CharacterSelector>& t);
};

}  // namespace Vexhold
