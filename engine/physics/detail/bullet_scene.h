#pragma once
// The Bullet side of one physics world: what each scene object has in it, the step, the
// trigger contacts, ray casts and joints. Only the physics module sees this header.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/handle.h"
#include "engine/physics/detail/grid_broadphase.h"
#include "engine/physics/detail/shape_data.h"
#include "engine/physics/physics_system.h"

namespace engine {
class Component;
class Collider;
class DebugDraw;
class Joint;
class Object;
class Rigidbody;
class World;
}  // namespace engine

namespace engine::physics::detail {

struct Entry;

enum class RecordKind {
    Static,          // one static collider; follows its object when the object moves
    Body,            // the rigid body of an object with a Rigidbody: all its solid colliders
    AttachedTrigger  // a trigger collider riding on its object's rigid body
};

// One Bullet collision object.
struct Record {
    RecordKind kind = RecordKind::Static;
    Entry* entry = nullptr;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a Body
    std::unique_ptr<btCompoundShape> compound;  // a Body of several parts (or none)
    std::vector<std::unique_ptr<ShapeData>> parts;
    std::vector<Collider*> colliders;  // part i belongs to colliders[i]
    bool trigger = false;
    bool dynamic = false;  // moved by the solver (a Body that is not kinematic)
    // The Bullet object's frame in its scene object's frame (scale left out).
    btTransform offset = btTransform::getIdentity();
    bool offsetTurns = false;  // the offset turns as well as moves (most colliders only sit off centre)
    // A static record of one capsule (a crowd's character) has its bounds worked out here.
    bool loneCapsule = false;
    btVector3 capsuleHalf{0, 0, 0};

    btRigidBody* body() const { return kind == RecordKind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    // The collider behind a contact or ray hit on part `index` (-1 when unknown).
    Collider* colliderOfPart(int index) const;
};

struct RigidSettings {
    float mass = 1, drag = 0, angularDrag = 0.05f;
    bool useGravity = true, isKinematic = false, freezeRotation = false;
    bool operator==(const RigidSettings&) const = default;
};
RigidSettings settingsOf(const Rigidbody& r);

// VEXHOLD_BULLET_COLLISION=1 in the environment: scenes made from then on find pairs with
// Bullet's own broadphase (btDbvtBroadphase), capsules on boxes with its own convex test, and
// a crowd's characters' bounds with its own calls. Battles then go another way; it is there
// to weigh our broadphase and capsule code against Bullet's (bench_battle_headless).
bool bulletsOwnCollision();

// Everything one scene object has in the physics world. What every step reads comes first
// (see kEntryHotBytes); what only a build reads after it.
struct Entry {
    Object* object = nullptr;
    Rigidbody* rigidbody = nullptr;   // its enabled Rigidbody
    std::unique_ptr<Record> body;
    std::vector<std::unique_ptr<Record>> statics;  // static colliders, or triggers riding on the body
    // What the last build could not use, reported at the next step or query (fields are
    // often set just after a component is added).
    std::vector<std::pair<Handle<Component>, std::string>> problems;
    uint64_t poseVersion = 0;  // of the object when physics last put or read it
    int layer = 0;
    Vec3 scale{1, 1, 1};
    bool awake = false;  // the body was awake after the last step
    bool edited = false; // a collider setter changed a field since the last build
    // Made or joined by a collider or body since the last step: content loading writes fields
    // straight after adding a component, so the colliders are compared with what was built.
    bool fresh = false;
    RigidSettings settings;
    std::vector<Collider*> members;   // its enabled colliders, in the order they came
    std::vector<Collider*> colliders; // the members in component order, as last built
    std::vector<uint64_t> signatures; // of `colliders` when built, for the fresh check above
    size_t index = 0;    // in BulletScene::entries_
};
// The leading part of an Entry that the step reads for every entry.
inline constexpr size_t kEntryHotBytes = offsetof(Entry, settings) + sizeof(RigidSettings);

struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    Entry* own = nullptr;
    Entry* connected = nullptr;  // null: tied to the world
    bool complained = false;
};

// The record behind a Bullet collision object (null for Bullet's own fixed body).
Record* recordOf(const btCollisionObject* o);
// Sends Bullet's debug lines to a world's debug view.
std::unique_ptr<btIDebugDraw> makeDebugLines(DebugDraw& out);

class BulletScene {
public:
    explicit BulletScene(World& world);
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    // The scenes of `world`, for changes of its layer matrix.
    static const std::vector<BulletScene*>& of(World& world);

    World& world() const { return world_; }
    btDiscreteDynamicsWorld& bt() const { return *dynamics_; }

    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& r);
    void remove(Rigidbody& r);
    void add(Joint& j);
    void remove(Joint& j);
    // A setter of `c` changed a field its shape is made from.
    void edited(Collider& c);
    // A Rigidbody setter changed its settings: apply them now.
    void settingsChanged(Rigidbody& r);

    void step(float dt);
    void drawDebug();
    // The layer matrix changed: every pair is filtered again.
    void refilterAll();

    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                 QueryTriggers triggers);
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                       QueryTriggers triggers);

    PhysicsSystem::Stats stats() const;
    int lastMovedBodies() const { return static_cast<int>(moved_.size()); }
    Vec3 gravity() const;
    void setGravity(const Vec3& g);

private:
    class Dispatcher;
    struct Filter;
    struct ContactKey {
        uint64_t a = 0, b = 0;
        auto operator<=>(const ContactKey&) const = default;
    };

    Entry& entryFor(Object& o);
    void dropIfEmpty(Entry& e);
    void rebuild(Entry& e);
    void clearStatics(Entry& e);
    void makeStatic(Entry& e, Collider& c, std::unique_ptr<ShapeData> part, RecordKind kind);
    void buildBody(Entry& e, std::vector<Collider*>& solids, std::vector<std::unique_ptr<ShapeData>>& parts, bool trigger);
    void destroyBody(Entry& e);
    void applySettings(Entry& e, bool readd);
    void addToWorld(Record& r);
    void removeFromWorld(Record& r);
    // Puts the entry's static records at `pose`, the object's (objectPose).
    void placeStatics(Entry& e, const btTransform& pose);
    void refilter(Entry& e);
    // The object's world pose without scale (the origin, with an error line, when it is not finite).
    btTransform objectPose(const Entry& e);

    void syncBeforeStep();
    [[gnu::always_inline]] inline void prefetchEntry(size_t i, int stage) const;  // scene_step.cpp only
    // Brings one entry up to its object, its colliders' fields and its Rigidbody's settings.
    void sync(Entry& e);
    // Entries made since the last step are brought up to date before a query: their fields
    // and poses are often set just after the components were added.
    void syncRecent();
    void markRecent(Entry& e);
    void writeBack();
    void reportTriggers();
    void connectJoints();
    bool connect(JointRecord& j);
    void disconnect(JointRecord& j);
    void disconnectJointsOf(const Entry& e);
    void forgetContactsOf(const Collider& c);
    // An error line about `c`, once per component and message.
    void complain(const Component& c, const std::string& line);
    void reportProblems(Entry& e);

    World& world_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> capsuleBox_, boxCapsule_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    GridBroadphase* grid_ = nullptr;  // broadphase_, unless Bullet's own collision runs
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<btIDebugDraw> debugLines_;

    std::vector<std::unique_ptr<Entry>> entries_;
    // 1 where entries_[i] has a body moved by the solver: the walk after the step reads only
    // those entries.
    std::vector<uint8_t> dynamicAt_;
    std::unordered_map<const Object*, Entry*> byObject_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<ContactKey> touching_;  // sorted; trigger pairs touching after the last step
    int triggersInWorld_ = 0;           // trigger records in the Bullet world
    std::unordered_set<uint64_t> complained_;  // digests of handle id and message
    std::vector<std::pair<int, Entry*>> moved_;  // scratch of writeBack: the bodies moved in the last step
    std::vector<const Object*> recent_;          // objects whose entries were made since the last step
};

}  // namespace engine::physics::detail
