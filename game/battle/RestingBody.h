#pragma once
// A fallen body stops taking part in physics once it has lain still for a while: it stays
// on the field as it fell, and a battle with hundreds of dead costs no more than one with
// none. Sits on the root of a fallen-body template.
#include "engine/core/component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class RestingBody : public engine::Component {
public:
    float settleSeconds = 5;  // game time from the fall until the body is laid to rest
    void start() override;
    // Switches off every joint, rigid body and collider of the body.
    void layToRest();
    static void reflect(engine::TypeBuilder<RestingBody>& t);

private:
    engine::Sequence settle();
};

}  // namespace Vexhold
