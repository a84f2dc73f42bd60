// One physics step: objects to Bullet, the Bullet step, bodies back to their objects,
// then the trigger contacts that began in this step.
#include <algorithm>
#include <unordered_set>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/detail/object_prefetch.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics::detail {

namespace {

uint64_t keyOf(const Collider& c) {
    const auto id = c.handleId();
    return (uint64_t(id.index) << 32) | id.generation;
}

constexpr int kPrefetchStages = 5;
constexpr size_t kPrefetchSpacing = 4;  // entries between two stages

int depthOf(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

void BulletScene::step(float dt) {
    syncBeforeStep();
    connectJoints();
    dynamics_->stepSimulation(dt, 0);
    writeBack();
    if (triggersInWorld_ > 0 || !touching_.empty()) reportTriggers();
}

void BulletScene::refilter(Entry& e) {
    e.layer = e.object->layer();
    if (e.body) dynamics_->refreshBroadphaseProxy(e.body->object.get());
    for (auto& r : e.statics) dynamics_->refreshBroadphaseProxy(r->object.get());
}

void BulletScene::syncBeforeStep() {
    recent_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        for (int stage = 0; stage < kPrefetchStages; ++stage)
            prefetchEntry(i + size_t(kPrefetchStages - stage) * kPrefetchSpacing, stage);
        Entry& e = *entries_[i];
        sync(e);
        e.fresh = false;
        if (!e.problems.empty()) reportProblems(e);
    }
}

// Entries, their objects, records and Bullet objects lie all over the heap, each found
// through the one before; a step reads them all. Each stage asks for the next link of an
// entry a few entries ahead of the one being worked on, so that it has arrived when the
// following stage reads it.
void BulletScene::prefetchEntry(size_t i, int stage) const {
    if (i >= entries_.size()) return;
    const Entry& e = *entries_[i];
    switch (stage) {
        case 0: prefetchRange(&e, kEntryHotBytes); break;
        case 1:
            // The object's layer, then its pose, parent, scale, pose version and matrix.
            engine::detail::prefetchActivity(*e.object);
            engine::detail::prefetchWorldMatrix(*e.object);
            if (e.body) __builtin_prefetch(e.body->object.get());
            __builtin_prefetch(e.statics.data());
            break;
        case 2:
            // Only a moved object has its records and Bullet objects read.
            if (e.object->poseVersion() == e.poseVersion || e.statics.empty()) break;
            prefetchRange(e.statics.front().get(), sizeof(Record));
            break;
        case 3:
            if (e.object->poseVersion() == e.poseVersion || e.statics.empty()) break;
            // The transforms written, then the shape, bounds handle and flags read.
            prefetchRange(e.statics.front()->object.get(), sizeof(btCollisionObject));
            break;
        default: {
            if (e.object->poseVersion() == e.poseVersion || e.statics.empty()) break;
            const Record& r = *e.statics.front();
            const btCollisionObject* o = r.object.get();
            // A lone capsule's bounds need nothing of its shape.
            if (!r.loneCapsule) __builtin_prefetch(o->getCollisionShape());
            if (const btBroadphaseProxy* p = o->getBroadphaseHandle(); p && grid_) GridBroadphase::prefetch(p);
        }
    }
}

void BulletScene::syncRecent() {
    for (const Object* o : recent_)
        if (auto it = byObject_.find(o); it != byObject_.end()) {
            sync(*it->second);
            reportProblems(*it->second);
        }
}

void BulletScene::sync(Entry& e) {
    if (e.rigidbody && e.body && !(settingsOf(*e.rigidbody) == e.settings)) settingsChanged(*e.rigidbody);
    // Colliders edited by code, or a new scale, make the shapes again (at the object's pose).
    // Only the colliders of fresh entries are read: later edits come through the setters.
    bool reshape = e.edited;
    for (size_t k = 0; e.fresh && k < e.colliders.size() && !reshape; ++k)
        reshape = shapeSignature(*e.colliders[k]) != e.signatures[k];
    const uint64_t version = e.object->poseVersion();
    if (!reshape && version != e.poseVersion)
        reshape = glm::any(glm::greaterThan(glm::abs(e.object->lossyScale() - e.scale), Vec3(1e-5f)));
    if (reshape) {
        rebuild(e);
        return;
    }
    if (e.object->layer() != e.layer) refilter(e);
    if (version == e.poseVersion) return;

    // The object was moved by code: kinematic bodies go there (Bullet makes their velocity
    // from the move), dynamic ones are put there keeping their velocity.
    const btTransform pose = objectPose(e);
    if (e.body) {
        btRigidBody* b = e.body->body();
        const btTransform t = pose * e.body->offset;
        b->setWorldTransform(t);
        if (!e.settings.isKinematic) {
            b->setInterpolationWorldTransform(t);
            b->activate(true);
        }
        dynamics_->updateSingleAabb(b);
    }
    placeStatics(e, pose);
    e.poseVersion = version;
}

void BulletScene::writeBack() {
    // Parents before children, so that a child's world pose is not moved again by its parent.
    moved_.clear();
    bool nested = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!dynamicAt_[i]) continue;
        Entry* e = entries_[i].get();
        // A body that fell asleep in this step still moved in it.
        const bool awake = e->body->object->isActive();
        const bool wasAwake = e->awake;
        e->awake = awake;
        if (!awake && !wasAwake) continue;
        const int d = depthOf(*e->object);
        nested = nested || d > 0;
        moved_.emplace_back(d, e);
    }
    if (nested) {
        // Sleeping bodies under a moving one keep their world pose too.
        std::unordered_set<const Object*> moving;
        for (auto& [d, e] : moved_) moving.insert(e->object);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!dynamicAt_[i]) continue;
            Entry* e = entries_[i].get();
            if (!e->object->parent() || moving.count(e->object)) continue;
            for (const Object* p = e->object->parent(); p; p = p->parent())
                if (moving.count(p)) {
                    moved_.emplace_back(depthOf(*e->object), e);
                    break;
                }
        }
        std::stable_sort(moved_.begin(), moved_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    }
    for (auto& [d, e] : moved_) {
        const btTransform t = e->body->object->getWorldTransform() * e->body->offset.inverse();
        e->object->setPositionAndRotation(toVec(t.getOrigin()), toQuat(t.getRotation()));
    }
    for (auto& [d, e] : moved_) {
        if (!e->statics.empty()) placeStatics(*e, objectPose(*e));
        e->poseVersion = e->object->poseVersion();
    }
}

void BulletScene::forgetContactsOf(const Collider& c) {
    const uint64_t k = keyOf(c);
    std::erase_if(touching_, [k](const ContactKey& p) { return p.a == k || p.b == k; });
}

void BulletScene::reportTriggers() {
    struct Contact {
        ContactKey key;
        Handle<Collider> first, second;  // the trigger first
    };
    std::vector<Contact> now;
    const int n = dynamics_->getDispatcher()->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dynamics_->getDispatcher()->getManifoldByIndexInternal(i);
        const Record* ra = recordOf(m->getBody0());
        const Record* rb = recordOf(m->getBody1());
        if (!ra || !rb || !(ra->trigger || rb->trigger)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0) continue;
            Collider* a = ra->colliderOfPart(pt.m_index0);
            Collider* b = rb->colliderOfPart(pt.m_index1);
            if (!a || !b || (!a->isTrigger() && !b->isTrigger())) continue;
            if (!a->isTrigger()) std::swap(a, b);
            const uint64_t ka = keyOf(*a), kb = keyOf(*b);
            now.push_back({{std::min(ka, kb), std::max(ka, kb)}, a, b});
        }
    }
    std::vector<ContactKey> keys;
    keys.reserve(now.size());
    for (auto& c : now) keys.push_back(c.key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // New this step: not touching after the last one (each pair once, in contact order).
    std::vector<Contact> fresh;
    for (auto& c : now) {
        if (std::binary_search(touching_.begin(), touching_.end(), c.key)) continue;
        if (std::any_of(fresh.begin(), fresh.end(), [&](const Contact& f) { return f.key == c.key; })) continue;
        fresh.push_back(c);
    }
    touching_ = std::move(keys);

    // Callbacks may disable or destroy anything; every call checks its handles first.
    for (auto& c : fresh) {
        Collider* a = c.first.get();
        Collider* b = c.second.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled() || !a->scene_ || !b->scene_) continue;
        world_.dispatchTrigger(a->object(), *b);
        a = c.first.get();
        b = c.second.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled() || !a->scene_ || !b->scene_) continue;
        world_.dispatchTrigger(b->object(), *a);
    }
}

}  // namespace engine::physics::detail
