#pragma once
// Rigid bodies: an object with a Rigidbody moves by physics (or, when kinematic, by its
// transform, pushing dynamic bodies out of its way). The body's shape is made of the
// enabled colliders on the same object; a Rigidbody without colliders still falls.
//
// A dynamic body writes its world pose back to its object after every physics step; an
// object moved by code in between is taken where it was put (velocity kept).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;

namespace physics::detail {
class BulletScene;
struct Entry;
}  // namespace physics::detail

enum class ForceMode {
    Force,           // newtons, spread over the next physics step: Δv = F·dt/m
    Impulse,         // newton-seconds, at once: Δv = F/m
    Acceleration,    // like Force, whatever the mass: Δv = a·dt
    VelocityChange,  // at once, whatever the mass: Δv = v
};

class Rigidbody final : public Component {
public:
    // Read at the next physics step when changed directly; the setters apply at once.
    float mass = 1;
    float drag = 0;            // slows linear motion: v loses drag·dt of itself per step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    void setMass(float m);
    void setKinematic(bool on);
    void setUseGravity(bool on);
    void setFreezeRotation(bool on);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // The body's centre of mass in world space (the object's position when it has no body).
    Vec3 worldCenterOfMass() const;

    // Pushes a dynamic body; kinematic and absent bodies ignore pushes.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `center`, weakening linearly to nothing at `radius` (radius 0: no
    // fall-off); `upwardsModifier` lowers the centre to lift bodies more.
    void addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;
    // In a physics world right now (enabled, active and a physics system exists).
    bool inSimulation() const { return entry_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class physics::detail::BulletScene;
    physics::detail::Entry* entry_ = nullptr;
    physics::detail::BulletScene* scene_ = nullptr;
    Vec3 velocity_{0, 0, 0};  // kept while out of the world
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace engine
