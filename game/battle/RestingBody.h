#pragma once
// A fallen body stops taking part in physics once it has lain still for a while: it stays
// on the field as it fell, and a battle with hundreds of dead costs no more than one with
// none. Sits on the root of a fallen-body template.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Rigidbody;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace Vexhold {

class RestingBody : public engine::Component {
public:
    // The body is laid to rest once no part of it has strayed further than stillDistance
    // (metres) or turned further than stillDegrees from where it lay stillSeconds ago, and
    // settleSeconds after the fall at the latest, however it still moves. Stillness is
    // judged by where the parts are, not by their speed, so a limb that only trembles in
    // place counts as lying still while one at the top of a flight does not.
    float settleSeconds = 5;
    float stillSeconds = 0.2f;
    float stillDistance = 0.02f;
    float stillDegrees = 10;
    void start() override;
    void fixedUpdate() override;
    // Switches off every joint, rigid body and collider of the body; this component goes too.
    void layToRest();
    static void reflect(engine::TypeBuilder<RestingBody>& t);

private:
    struct Pose {
        engine::Vec3 position{0};
        engine::Quat rotation{1, 0, 0, 0};
    };
    struct Part {
        engine::Handle<engine::Rigidbody> body;
        Pose spellStart;  // where the part lay when the still spell began
        Pose now;
    };
    engine::Sequence settle();
    // Reads where every part is now; true when none has strayed from the spell's start.
    bool partsStayedPut();
    void beginStillSpell();
    std::vector<Part> parts_;
    float stillFor_ = 0;
};

}  // namespace Vexhold
