/*
 * Keeps the tree of scene objects: a parent owns its children, the world owns the roots, and plain
 * pointers lead back up. Poses are stored relative to the parent; world values are worked out
 * through the parents, and the setters for world values convert back to local ones. Whether an
 * object is active in the hierarchy is stored on each object and pushed down when it changes. An
 * object in a world reports tag, activity and component changes to it.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

Object::Object(std::string name) : name_(std::move(name)) {}
Object::~Object() = default;

void Object::setTag(const std::string& t) {
    if (t == tag_) return;
    std::string old = std::move(tag_);
    tag_ = t;
    // Called after tag_ has changed, so the old value has to be passed along.
    if (world_) world_->retag(*this, old);
}

std::string Object::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Under an inactive parent only the object's own flag changes; it counts once the parent
    // becomes active and the refresh comes down here.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend on nothing above but this value, so when it stays the same the whole subtree
    // is already right.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (world_) world_->objectActivityChanged(*this, now);
    // Walked by index with the size read each round, so that a list growing during the calls
    // leaves no dangling iterator.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

void Object::keepAcrossScenes() {
    // Only a root is kept; setParent() clears the flag again when the object goes under a parent.
    if (parent_) setParent(nullptr, true);
    persistent_ = true;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void Object::setParent(Object* p, bool keepWorldPose) {
    // Going under itself or one of its descendants would close the tree into a ring.
    if (p == parent_ || p == this || (p && p->isDescendantOf(*this))) return;
    if (world_) ++world_->layoutVersion_;
    // Read before the move, while the old parents still give the world pose.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    // Holds the object while it is in neither list; erasing its entry would otherwise destroy it.
    std::unique_ptr<Object> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& u) { return u.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else if (world_) {
        auto& r = world_->roots_;
        auto it = std::find_if(r.begin(), r.end(), [&](auto& u) { return u.get() == this; });
        if (it != r.end()) {
            self = std::move(*it);
            r.erase(it);
        }
    }
    if (!self) return;  // not owned by anything we know: leave it be
    parent_ = p;
    if (p) {
        p->children_.push_back(std::move(self));
        persistent_ = false;
    } else if (world_) {
        world_->roots_.push_back(std::move(self));
    }
    if (keepWorldPose) {
        // These convert through parent_, which must already be the new parent.
        setPosition(wp);
        setRotation(wr);
        if (p) {
            const Vec3 ps = p->lossyScale();
            // World scale 6 under a parent of scale 2 becomes local 3. Where the parent's scale is
            // 0 the world value is kept, to avoid dividing by zero.
            localScale_ = Vec3(ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z);
        } else {
            localScale_ = ws;
        }
    }
    // Needed even when the local pose is kept, as the world matrix now follows another parent.
    dirty();
    refreshActive(p ? p->activeInHierarchy_ : true);
}

Object& Object::adoptChild(std::unique_ptr<Object> child) {
    if (world_) return world_->adopt(std::move(child), this);
    Object& ref = *child;
    child->parent_ = this;
    child->dirty();
    children_.push_back(std::move(child));
    return ref;
}

int Object::siblingIndex() const {
    // A root without a world has no sibling list; its own children never include it, so the answer
    // is 0.
    const auto& list = parent_ ? parent_->children_ : (world_ ? world_->roots_ : children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::setSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (world_ ? &world_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& u) { return u.get() == this; });
    if (it == list->end()) return;
    auto self = std::move(*it);
    list->erase(it);
    // Clamped after the removal: of 4 siblings 3 remain, so 3 puts it last.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(self));
}

// Goes down one level per part and commits to the first child of that name: with two children "a",
// "a/b" fails if only the second has a "b". An empty path gives null.
Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Object*>(cur);
}

// Depth first: a match deep under the first child comes before the second child itself.
Object* Object::findDescendant(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (auto* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool Object::isDescendantOf(const Object& other) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

// Needs a world: world_ is used unchecked.
void Object::rootMoved() { ++world_->layoutVersion_; }

// Flattened, so that the matrix product is inlined too: the same arithmetic, without a call
// for each of the tens of thousands of parts a frame draws.
[[gnu::flatten]] void Object::remakeWorldMatrix(uint64_t stamp) const {
    // Translation * rotation * scale, composed directly.
    Mat4 local = glm::mat4_cast(localRot_);
    // Scaling the columns equals multiplying by a scale matrix on the right, so scale applies
    // before rotation.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPos_, 1);
    world_matrix_ = parent_ ? parent_->localToWorld() * local : local;
    matrixStamp_ = stamp;
}

Vec3 Object::position() const {
    if (!parent_) return localPos_;
    return Vec3(localToWorld()[3]);
}

void Object::setPosition(const Vec3& p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(p, 1)));
}

Quat Object::rotation() const {
    Quat q = localRot_;
    // Each parent multiplies on the left, so the root's rotation is applied last.
    for (const Object* o = parent_; o; o = o->parent_) q = o->localRot_ * q;
    return q;
}

void Object::setRotation(const Quat& q) {
    if (!parent_) {
        setLocalRotation(q);
        return;
    }
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Object::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setRotation(q);
    setPosition(p);
}

Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    // Multiplied per axis without regard to rotation, so it is only approximate where a turned
    // child sits under an unevenly scaled parent.
    for (const Object* o = parent_; o; o = o->parent_) s *= o->localScale_;
    return s;
}

void Object::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // Compares the squared length: a target within a millionth of a unit gives no direction, and
    // the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, worldUp));
}

void Object::rotate(const Vec3& euler, bool worldSpace) {
    const Quat r = quatFromEuler(euler);
    // On the left the turn is about the world's axes, on the right about the object's own.
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRot_ * r);
}

Component& Object::attach(std::unique_ptr<Component> c, uint32_t hooks) {
    Component& ref = *c;
    c->object_ = this;
    c->hooks_ = hooks;
    components_.push_back(std::move(c));
    ++attachCount_;
    // Comes last, so that the world sees the component with its object and hooks set and already
    // in the list.
    if (world_) world_->componentAdded(ref);
    return ref;
}

}  // namespace engine
