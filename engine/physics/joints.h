#pragma once
// Joints between two rigid bodies (ragdoll limbs). A joint sits on an object with a
// Rigidbody and ties it to `connectedBody`, or to a fixed point in the world when that is
// empty. The anchor and axes are in the joint object's space; the joint is made at the
// first physics step at which both bodies are in the world, from the poses they have then.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;
class Rigidbody;

namespace physics::detail {
class BulletScene;
struct JointRecord;
}  // namespace physics::detail

class Joint : public Component {
public:
    Handle<Rigidbody> connectedBody;
    Vec3 anchor{0, 0, 0};
    Vec3 axis{1, 0, 0};
    // The two jointed bodies collide with each other only when this is set.
    bool enableCollision = false;

    // True while the joint holds its bodies in a physics world.
    bool isConnected() const;
    void onEnable() override;
    void onDisable() override;

protected:
    friend class physics::detail::BulletScene;
    physics::detail::BulletScene* scene_ = nullptr;
    physics::detail::JointRecord* record_ = nullptr;
};

struct HingeLimits {
    float min = -45;  // degrees
    float max = 45;
    static void reflect(TypeBuilder<HingeLimits>& t);
};

// Turns about `axis` only, between limits.min and limits.max degrees when useLimits is
// set (the angle of this body against the connected one, 0 where the joint was made).
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    HingeLimits limits;
    // The current hinge angle in degrees (0 when not connected).
    float angle() const;
    static void reflect(TypeBuilder<HingeJoint>& t);
};

// A shoulder or hip: twists about `axis` between the twist limits and swings in a cone
// around it, swing1Limit degrees about `swingAxis` and swing2Limit about the third axis.
class CharacterJoint : public Joint {
public:
    Vec3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20;
    float highTwistLimit = 70;
    float swing1Limit = 40;
    float swing2Limit = 40;
    static void reflect(TypeBuilder<CharacterJoint>& t);
};

}  // namespace engine
