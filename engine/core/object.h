#pragma once
// Scene objects: a name, tag, layer, active flag, a place in a hierarchy, a transform
// and a list of components.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class World;
namespace detail {
struct ObjectPrefetch;
}

class Object final : public Tracked {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;

    // --- identity
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& t);
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }
    // The order of this object in its scene: earlier objects have smaller numbers.
    uint64_t sceneOrder() const { return order_; }
    // "Root/Child/Grandchild".
    std::string path() const;

    // --- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    // In a running scene (not a template kept in content, not under construction).
    bool live() const { return world_ != nullptr; }
    World* world() const { return world_; }
    bool destroyQueued() const { return destroyQueued_; }
    // Survive scene loads (roots only; a child is moved to the root first).
    void keepAcrossScenes();
    bool keptAcrossScenes() const { return persistent_; }

    // --- hierarchy
    Object* parent() const { return parent_; }
    // Moves this object under `p` (null for a root). Keeps the world pose when asked.
    void setParent(Object* p, bool keepWorldPose = true);
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Takes `child` as the last child; brings it to life when this object is live.
    Object& adoptChild(std::unique_ptr<Object> child);
    int siblingIndex() const;
    void setSiblingIndex(int i);
    // A direct child by name, or a path of names "a/b/c"; null when there is none.
    Object* findChild(std::string_view nameOrPath) const;
    // A descendant at any depth by name (depth first, in sibling order).
    Object* findDescendant(std::string_view name) const;
    bool isDescendantOf(const Object& other) const;
    Object& root();

    // --- transform
    Vec3 localPosition() const { return localPos_; }
    // Writing the value an object already has changes nothing (animators write every frame).
    void setLocalPosition(const Vec3& p) {
        if (p == localPos_) return;
        localPos_ = p;
        if (!parent_ && world_) rootMoved();
        dirty();
    }
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(const Quat& q) {
        const Quat n = glm::normalize(q);
        if (n == localRot_) return;
        localRot_ = n;
        dirty();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        dirty();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRot_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(quatFromEuler(e)); }

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * vec::forward; }
    Vec3 right() const { return rotation() * vec::right; }
    Vec3 up() const { return rotation() * vec::up; }
    void lookAt(const Vec3& target, const Vec3& worldUp = vec::up);
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    void rotate(const Vec3& eulerDegrees, bool worldSpace = false);

    const Mat4& localToWorld() const {
        const uint64_t stamp = poseVersion();
        if (matrixStamp_ != stamp) remakeWorldMatrix(stamp);
        return world_matrix_;
    }
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    // Grows every time this object's world pose may have changed: the latest tick at which
    // it or one of its parents was moved or given a new parent.
    uint64_t poseVersion() const {
        uint64_t v = poseStamp_;
        for (const Object* o = parent_; o; o = o->parent_) v = std::max(v, o->poseStamp_);
        return v;
    }

    // --- components
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && live()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c), hookMaskOf<T>());
        return ref;
    }
    // Attaches a component made elsewhere (the registry's factories). Runs its creation
    // and enable calls at once when this object is live and active.
    Component& attach(std::unique_ptr<Component> c, uint32_t hooks);
    // Grows with every component attached: a component looked up once stays the answer
    // (while its handle lives) until this changes.
    uint32_t attachCount() const { return attachCount_; }

private:
    friend class World;
    friend class Component;
    friend struct detail::ObjectPrefetch;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && live()) return;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        for (auto& ch : children_) ch->template collectInChildren<T>(out, includeInactive);
    }
    // A new tick for this object's pose: its world matrix, and its descendants', are made
    // again when next asked for. Nothing below is visited, so moving a unit costs the same
    // whether or not its parts' matrices were read since.
    void dirty() { poseStamp_ = ++poseClock_; }
    // Makes world_matrix_ from the parent's and the local pose, as of `stamp`.
    void remakeWorldMatrix(uint64_t stamp) const;
    void rootMoved();
    void refreshActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool inTagCount_ = false;  // counted among the live objects of its tag (see World::recountTag)
    bool persistent_ = false;
    World* world_ = nullptr;
    uint64_t order_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Object>> children_;
    uint32_t attachCount_ = 0;

    // What making the world matrix reads lies in one cache line and the matrix in the
    // next, so that the walks over every moving part read two lines of each object.
    alignas(64) Object* parent_ = nullptr;
    Vec3 localPos_{0, 0, 0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // Ticks of one clock that every object shares, so that stamps compare across worlds and
    // templates: the last change of the local pose or parent, and the latest tick along the
    // parent chain when world_matrix_ was made (0: never made).
    uint64_t poseStamp_ = ++poseClock_;
    mutable uint64_t matrixStamp_ = 0;
    static inline uint64_t poseClock_ = 0;
    alignas(64) mutable Mat4 world_matrix_{1};
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine
