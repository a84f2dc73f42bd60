// One Bullet world: what each scene object has in it, built again whenever its
// colliders or its Rigidbody change.
#include "engine/physics/detail/bullet_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/debug_draw.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/capsule_bounds.h"
#include "engine/physics/detail/capsule_box_algorithm.h"
#include "engine/physics/joints.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics::detail {

namespace {

constexpr float kFriction = 0.6f;
constexpr float kMinMass = 1e-3f;

// Per-step slowing as Bullet's damping: v keeps (1 - drag·dt) of itself each step.
float dampingFor(float drag) {
    const float dt = Clock::fixedDelta;
    if (!(drag > 0)) return 0;
    const float keep = 1 - drag * dt;
    if (keep <= 0) return 1;
    return 1 - std::pow(keep, 1 / dt);
}

}  // namespace

bool bulletsOwnCollision() {
    static const bool own = [] {
        const char* v = std::getenv("VEXHOLD_BULLET_COLLISION");
        return v && *v && std::string_view(v) != "0";
    }();
    return own;
}

RigidSettings settingsOf(const Rigidbody& r) {
    return {r.mass, r.drag, r.angularDrag, r.useGravity, r.isKinematic, r.freezeRotation};
}

Record* recordOf(const btCollisionObject* o) { return o ? static_cast<Record*>(o->getUserPointer()) : nullptr; }

Collider* Record::colliderOfPart(int index) const {
    if (colliders.empty()) return nullptr;
    if (kind == RecordKind::Body && colliders.size() > 1 && index >= 0 && static_cast<size_t>(index) < colliders.size())
        return colliders[static_cast<size_t>(index)];
    return colliders.front();
}

// Bullet's own test prints a warning for pairs of static objects; our filter has already
// decided which pairs exist, so only sleeping pairs and joint exclusions are left to check.
class BulletScene::Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->isActive() && !b->isActive()) return false;
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
};

// Which pairs of collision objects are looked at: layers that touch, not two parts of one
// object, and at least one body moved by physics (or a trigger riding on a rigid body).
struct BulletScene::Filter : btOverlapFilterCallback {
    explicit Filter(const LayerMatrix& m) : layers(m) {}
    const LayerMatrix& layers;  // the world's; it outlives the scene
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Most candidates in a battle are two static colliders passing each other: their
        // bounds proxies, which the broadphase has just read, settle those.
        if (staticRecordProxy(*p0) && staticRecordProxy(*p1)) return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Of the others, the collision flags settle most without reaching the records.
        if (!mayPair(o0->getCollisionFlags(), o1->getCollisionFlags())) return false;
        const Record* a = recordOf(o0);
        const Record* b = recordOf(o1);
        if (!a || !b || a->entry == b->entry) return false;
        if (layers.ignores(a->entry->layer, b->entry->layer)) return false;
        if (a->dynamic || b->dynamic) return true;
        return (a->trigger || b->trigger) && (a->kind != RecordKind::Static || b->kind != RecordKind::Static);
    }
    // addToWorld gives static records the static group with every mask; Bullet gives static
    // and kinematic rigid bodies a mask without the static group.
    static bool staticRecordProxy(const btBroadphaseProxy& p) {
        return p.m_collisionFilterGroup == btBroadphaseProxy::StaticFilter &&
               p.m_collisionFilterMask == btBroadphaseProxy::AllFilter;
    }
    // Which proxies the last rule never lets pair with each other: static records and
    // kinematic bodies that are not triggers. The broadphase does not look for such pairs.
    static bool inert(const btBroadphaseProxy& p) {
        const int f = static_cast<const btCollisionObject*>(p.m_clientObject)->getCollisionFlags();
        return (f & kFixed) && !(f & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    static constexpr int kFixed = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    // The last rule above, from the flags the records set: a dynamic body has neither the
    // static nor the kinematic flag, a trigger has no contact response, and a static record
    // has the static flag alone (a trigger riding on a body keeps Bullet's default static
    // flag beside its kinematic one).
    static bool mayPair(int f0, int f1) {
        constexpr int fixed = kFixed;
        if (!(f0 & fixed) || !(f1 & fixed)) return true;
        const auto staticRecord = [](int f) { return (f & fixed) == btCollisionObject::CF_STATIC_OBJECT; };
        return ((f0 | f1) & btCollisionObject::CF_NO_CONTACT_RESPONSE) && !(staticRecord(f0) && staticRecord(f1));
    }
};

namespace {
// The physics scenes of one world.
struct Scenes {
    std::vector<BulletScene*> list;
};
}  // namespace

const std::vector<BulletScene*>& BulletScene::of(World& world) { return world.local<Scenes>().list; }

BulletScene::BulletScene(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    if (bulletsOwnCollision()) {
        broadphase_ = std::make_unique<btDbvtBroadphase>();
    } else {
        capsuleBox_ = std::make_unique<CapsuleBoxAlgorithm::CreateFunc>();
        boxCapsule_ = std::make_unique<CapsuleBoxAlgorithm::CreateFunc>();
        boxCapsule_->m_swapped = true;
        dispatcher_->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, capsuleBox_.get());
        dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, boxCapsule_.get());
        auto grid = std::make_unique<GridBroadphase>(&Filter::inert);
        grid_ = grid.get();
        broadphase_ = std::move(grid);
    }
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    // Sleeping and static objects keep their bounds; the ones that move are updated here.
    dynamics_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<Filter>(layerMatrix(world));
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // The filter's layer rule, carried by the proxies. A change of an entry's layer, or of the
    // world's matrix, makes the proxies again (refilter, refilterAll).
    if (grid_) grid_->setClassesOf([&layers = filter_->layers](const btBroadphaseProxy& p) {
        const Record* r = recordOf(static_cast<const btCollisionObject*>(p.m_clientObject));
        GridBroadphase::Classes c;
        if (!r || !r->entry) return c;
        const int layer = r->entry->layer;
        if (layer < 0 || layer >= kLayerCount) return c;
        c.kind = layerBit(layer);
        c.pairsWith = ~layers.ignored[size_t(layer)];
        return c;
    });
    debugLines_ = makeDebugLines(DebugDraw::of(world_));
    dynamics_->setDebugDrawer(debugLines_.get());
    world_.local<Scenes>().list.push_back(this);
}

BulletScene::~BulletScene() {
    std::erase(world_.local<Scenes>().list, this);
    for (auto& j : joints_) {
        disconnect(*j);
        j->joint->scene_ = nullptr;
        j->joint->record_ = nullptr;
    }
    joints_.clear();
    for (auto& e : entries_) {
        clearStatics(*e);
        if (e->body) destroyBody(*e);
        for (Collider* c : e->members) {
            c->scene_ = nullptr;
            c->inWorld_ = false;
        }
        if (e->rigidbody) {
            e->rigidbody->entry_ = nullptr;
            e->rigidbody->scene_ = nullptr;
        }
    }
    entries_.clear();
    dynamicAt_.clear();
    byObject_.clear();
}

void BulletScene::complain(const Component& c, const std::string& line) {
    const auto id = c.handleId();
    const uint64_t key = std::hash<std::string>{}(line) ^ ((uint64_t(id.index) << 32) | id.generation) * 0x9E3779B97F4A7C15ull;
    if (complained_.insert(key).second) log::error(line);
}

void BulletScene::reportProblems(Entry& e) {
    for (auto& [who, line] : e.problems)
        if (Component* c = who.get()) complain(*c, line);
    e.problems.clear();
}

// ---------------------------------------------------------------- membership

Entry& BulletScene::entryFor(Object& o) {
    if (auto it = byObject_.find(&o); it != byObject_.end()) return *it->second;
    auto e = std::make_unique<Entry>();
    e->object = &o;
    e->index = entries_.size();
    e->layer = o.layer();
    Entry& ref = *e;
    byObject_[&o] = &ref;
    entries_.push_back(std::move(e));
    dynamicAt_.push_back(0);
    return ref;
}

void BulletScene::markRecent(Entry& e) {
    e.fresh = true;
    if (recent_.empty() || recent_.back() != e.object) recent_.push_back(e.object);
}

void BulletScene::edited(Collider& c) {
    auto it = byObject_.find(&c.object());
    if (it == byObject_.end()) return;
    it->second->edited = true;
    markRecent(*it->second);
}

void BulletScene::dropIfEmpty(Entry& e) {
    if (e.rigidbody || !e.members.empty()) return;
    clearStatics(e);
    if (e.body) destroyBody(e);
    byObject_.erase(e.object);
    const size_t i = e.index;
    if (i + 1 != entries_.size()) {
        std::swap(entries_[i], entries_.back());
        std::swap(dynamicAt_[i], dynamicAt_.back());
        entries_[i]->index = i;
    }
    entries_.pop_back();
    dynamicAt_.pop_back();
}

void BulletScene::add(Collider& c) {
    if (c.scene_) return;
    Entry& e = entryFor(c.object());
    c.scene_ = this;
    e.members.push_back(&c);
    markRecent(e);
    rebuild(e);
}

void BulletScene::remove(Collider& c) {
    if (c.scene_ != this) return;
    c.scene_ = nullptr;
    c.inWorld_ = false;
    forgetContactsOf(c);
    auto it = byObject_.find(&c.object());
    if (it == byObject_.end()) return;
    Entry& e = *it->second;
    std::erase(e.members, &c);
    rebuild(e);
    dropIfEmpty(e);
}

void BulletScene::add(Rigidbody& r) {
    if (r.scene_) return;
    Entry& e = entryFor(r.object());
    if (e.rigidbody) {
        complain(r, fmt::format("Rigidbody on \"{}\": the object already has one; this one is left out", r.object().path()));
        dropIfEmpty(e);
        return;
    }
    r.scene_ = this;
    r.entry_ = &e;
    e.rigidbody = &r;
    markRecent(e);
    rebuild(e);
}

void BulletScene::remove(Rigidbody& r) {
    if (r.scene_ != this) return;
    r.scene_ = nullptr;
    r.entry_ = nullptr;
    auto it = byObject_.find(&r.object());
    if (it == byObject_.end()) return;
    Entry& e = *it->second;
    if (e.rigidbody != &r) return;
    if (btRigidBody* b = e.body ? e.body->body() : nullptr) {
        r.velocity_ = toVec(b->getLinearVelocity());
        r.angularVelocity_ = toVec(b->getAngularVelocity());
    }
    e.rigidbody = nullptr;
    rebuild(e);
    dropIfEmpty(e);
}

void BulletScene::settingsChanged(Rigidbody& r) {
    Entry* e = r.entry_;
    if (!e || !e->body || e->rigidbody != &r) return;
    // Kinematic and dynamic bodies differ in what they may hold (meshes) and in their pairs.
    if (r.isKinematic != e->settings.isKinematic)
        rebuild(*e);
    else
        applySettings(*e, true);
}

// ---------------------------------------------------------------- building

btTransform BulletScene::objectPose(const Entry& e) {
    const Vec3 p = e.object->position();
    const Quat q = e.object->rotation();
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.w) &&
                        std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    if (finite) return toBt(p, q);
    // Bullet's bounds trees cannot hold a point that is not a number.
    const Component* who = e.rigidbody ? static_cast<const Component*>(e.rigidbody)
                                       : e.members.empty() ? nullptr : e.members.front();
    if (who) complain(*who, fmt::format("physics: \"{}\" is at {}, not a place; its colliders are put at the origin",
                                        e.object->path(), toString(p)));
    return btTransform::getIdentity();
}

void BulletScene::addToWorld(Record& r) {
    // The pair filter knows static records by these groups and masks.
    if (r.trigger) ++triggersInWorld_;
    if (btRigidBody* b = r.body())
        dynamics_->addRigidBody(b);
    else
        dynamics_->addCollisionObject(r.object.get(),
                                      r.kind == RecordKind::Static ? btBroadphaseProxy::StaticFilter
                                                                   : btBroadphaseProxy::KinematicFilter,
                                      btBroadphaseProxy::AllFilter);
}

void BulletScene::removeFromWorld(Record& r) {
    if (r.trigger) --triggersInWorld_;
    if (btRigidBody* b = r.body())
        dynamics_->removeRigidBody(b);
    else
        dynamics_->removeCollisionObject(r.object.get());
}

void BulletScene::clearStatics(Entry& e) {
    for (auto& r : e.statics) {
        removeFromWorld(*r);
        for (Collider* c : r->colliders) c->inWorld_ = false;
    }
    e.statics.clear();
}

void BulletScene::makeStatic(Entry& e, Collider& c, std::unique_ptr<ShapeData> part, RecordKind kind) {
    auto r = std::make_unique<Record>();
    r->kind = kind;
    r->entry = &e;
    r->trigger = c.isTrigger();
    r->offset = part->local;
    r->offsetTurns = !(part->local.getBasis() == btMatrix3x3::getIdentity());
    if (part->shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        r->loneCapsule = true;
        r->capsuleHalf = capsuleHalfExtents(static_cast<const btCapsuleShape&>(*part->shape));
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(part->shape.get());
    int flags = obj->getCollisionFlags();
    flags |= kind == RecordKind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(kFriction);
    obj->setWorldTransform(objectPose(e) * r->offset);
    obj->setUserPointer(r.get());
    // Static objects sleep: pairs of them with sleeping bodies cost nothing.
    obj->forceActivationState(kind == RecordKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    r->object = std::move(obj);
    r->colliders.push_back(&c);
    r->parts.push_back(std::move(part));
    addToWorld(*r);
    c.inWorld_ = true;
    e.statics.push_back(std::move(r));
}

void BulletScene::rebuild(Entry& e) {
    // The colliders in component order, so that a rebuilt body has its parts in a fixed order.
    e.colliders.clear();
    for (auto& comp : e.object->components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->scene_ == this) e.colliders.push_back(c);
    e.signatures.clear();
    for (Collider* c : e.colliders) e.signatures.push_back(shapeSignature(*c));
    e.edited = false;
    e.scale = e.object->lossyScale();
    e.layer = e.object->layer();
    clearStatics(e);
    e.problems.clear();

    std::vector<Collider*> solids, triggers;
    std::vector<std::unique_ptr<ShapeData>> solidParts, triggerParts;
    for (Collider* c : e.colliders) {
        c->inWorld_ = false;
        std::string error;
        auto part = buildShape(*c, e.scale, error);
        if (!error.empty()) e.problems.emplace_back(c, fmt::format("{} on \"{}\": {}", c->typeName(), e.object->path(), error));
        if (!part) continue;
        if (!e.rigidbody) {
            makeStatic(e, *c, std::move(part), RecordKind::Static);
            continue;
        }
        if (part->shape->isConcave() && !e.rigidbody->isKinematic) {
            e.problems.emplace_back(c, fmt::format("{} on \"{}\": a mesh or terrain cannot move with a dynamic Rigidbody; left out",
                                                   c->typeName(), e.object->path()));
            continue;
        }
        if (c->isTrigger()) {
            triggers.push_back(c);
            triggerParts.push_back(std::move(part));
        } else {
            solids.push_back(c);
            solidParts.push_back(std::move(part));
        }
    }
    if (e.rigidbody) {
        // A body made of triggers only is a trigger itself; triggers beside solid parts ride
        // on the body as objects of their own.
        const bool allTriggers = solids.empty() && !triggers.empty();
        if (allTriggers) {
            std::swap(solids, triggers);
            std::swap(solidParts, triggerParts);
        }
        buildBody(e, solids, solidParts, allTriggers);
        for (size_t i = 0; i < triggers.size(); ++i)
            makeStatic(e, *triggers[i], std::move(triggerParts[i]), RecordKind::AttachedTrigger);
    } else if (e.body) {
        destroyBody(e);
    }
    e.poseVersion = e.object->poseVersion();
}

void BulletScene::buildBody(Entry& e, std::vector<Collider*>& solids, std::vector<std::unique_ptr<ShapeData>>& parts,
                            bool trigger) {
    // The body turns about the centre of its parts, weighted by their volumes.
    btVector3 com(0, 0, 0);
    float total = 0;
    for (auto& p : parts) {
        const float w = std::max(p->volume, 1e-6f);
        com += p->local.getOrigin() * w;
        total += w;
    }
    if (total > 0) com /= total;
    // One part sits at the centre of mass and needs no compound around it (compounds cost
    // a good share of every contact).
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (parts.size() == 1) {
        shape = parts.front()->shape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(parts.size() > 8, static_cast<int>(parts.size()));
        for (auto& p : parts) {
            btTransform child = p->local;
            child.setOrigin(child.getOrigin() - com);
            compound->addChildShape(child, p->shape.get());
        }
        shape = compound.get();
    }

    const bool created = !e.body;
    if (created) {
        e.body = std::make_unique<Record>();
        e.body->kind = RecordKind::Body;
        e.body->entry = &e;
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, btVector3(1, 1, 1));
        info.m_friction = kFriction;
        auto* b = new btRigidBody(info);
        b->setUserPointer(e.body.get());
        e.body->object.reset(b);
    } else {
        removeFromWorld(*e.body);
        for (Collider* c : e.body->colliders) c->inWorld_ = false;
    }
    Record& r = *e.body;
    btRigidBody* b = r.body();
    b->setCollisionShape(shape);
    r.compound = std::move(compound);
    r.parts = std::move(parts);
    r.colliders = solids;
    r.trigger = trigger;
    r.offset = btTransform(btQuaternion::getIdentity(), com);
    const btTransform pose = objectPose(e) * r.offset;
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    if (created) {
        b->setLinearVelocity(toBt(e.rigidbody->velocity_));
        b->setAngularVelocity(toBt(e.rigidbody->angularVelocity_));
    }
    applySettings(e, false);
    addToWorld(r);
    for (Collider* c : solids) c->inWorld_ = true;
}

void BulletScene::destroyBody(Entry& e) {
    disconnectJointsOf(e);
    removeFromWorld(*e.body);
    for (Collider* c : e.body->colliders) c->inWorld_ = false;
    e.body.reset();
    dynamicAt_[e.index] = 0;
}

void BulletScene::applySettings(Entry& e, bool readd) {
    Record& r = *e.body;
    btRigidBody* b = r.body();
    const Rigidbody& rb = *e.rigidbody;
    const RigidSettings s = settingsOf(rb);
    if (readd) removeFromWorld(r);
    float mass = s.mass;
    if (!(mass >= kMinMass)) {
        complain(rb, fmt::format("Rigidbody on \"{}\": mass must be at least {}, not {}; using {}", e.object->path(),
                                 kMinMass, s.mass, kMinMass));
        mass = kMinMass;
    }
    if (s.isKinematic) {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (!r.parts.empty())
            b->getCollisionShape()->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass / 6);  // a unit cube's, for a body with no collider
        b->setMassProps(mass, inertia);
        b->updateInertiaTensor();
    }
    // setMassProps marks mass 0 as static; a kinematic body is not static.
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (s.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b->setCollisionFlags(flags);
    r.dynamic = !s.isKinematic;
    dynamicAt_[e.index] = r.dynamic;
    if (s.isKinematic) {
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    b->setDamping(dampingFor(s.drag), dampingFor(s.angularDrag));
    b->setAngularFactor(s.freezeRotation ? 0 : 1);
    if (s.freezeRotation) b->setAngularVelocity(btVector3(0, 0, 0));
    if (s.useGravity) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(dynamics_->getGravity());
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    e.settings = s;
    if (readd) addToWorld(r);
}

void BulletScene::placeStatics(Entry& e, const btTransform& pose) {
    for (auto& r : e.statics) {
        // Without a turn, the pose's own basis: a crowd's characters are placed every step.
        const btTransform t =
            r->offsetTurns ? pose * r->offset : btTransform(pose.getBasis(), pose(r->offset.getOrigin()));
        r->object->setWorldTransform(t);
        r->object->setInterpolationWorldTransform(t);
        if (r->loneCapsule && grid_) {
            btVector3 lo, hi;
            capsuleWorldBounds(t, r->capsuleHalf, lo, hi);
            broadphase_->setAabb(r->object->getBroadphaseHandle(), lo, hi, dispatcher_.get());
        } else {
            dynamics_->updateSingleAabb(r->object.get());
        }
    }
}

// ---------------------------------------------------------------- layers and gravity

void BulletScene::refilterAll() {
    for (auto& e : entries_) e->layer = e->object->layer();
    btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) dynamics_->refreshBroadphaseProxy(objects[i]);
}

Vec3 BulletScene::gravity() const { return toVec(dynamics_->getGravity()); }

void BulletScene::setGravity(const Vec3& g) {
    dynamics_->setGravity(toBt(g));
    for (auto& e : entries_)
        if (e->body && e->settings.useGravity && !e->settings.isKinematic) {
            e->body->body()->setGravity(toBt(g));
            e->body->body()->activate(true);
        }
}

PhysicsSystem::Stats BulletScene::stats() const {
    PhysicsSystem::Stats s;
    s.collisionObjects = dynamics_->getNumCollisionObjects();
    for (auto& e : entries_)
        if (e->body && e->body->dynamic) {
            ++s.dynamicBodies;
            if (e->body->object->getActivationState() == ISLAND_SLEEPING) ++s.sleepingBodies;
        }
    for (auto& j : joints_)
        if (j->constraint) ++s.joints;
    s.triggerContacts = static_cast<int>(touching_.size());
    return s;
}

}  // namespace engine::physics::detail
