#include "game/battle/GameManager.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

void GameManager::reflect(engine::TypeBuilder<GameManager>& t) {
    t.field("Blood_Prefabs", &GameManager::Blood_Prefabs)
        .field("Blood_in_Ground", &GameManager::Blood_in_Ground)
        .field("blood_Max", &GameManager::blood_Max)
        .field("blood_index", &GameManager::blood_index)
        .method("Create_Pool", &GameManager::Create_Pool);
}

void GameManager::awake() { setInstance(this); }

void GameManager::start() {
    Create_Pool();
    // Fallen bodies (layer 9) no longer collide with the living (layer 0).
    engine::physics::ignoreLayerCollision(0, 9, true);
}

Object* GameManager::Create_Child_Object(const std::string& _name) {
    return &world().createObject(_name, &object());
}

void GameManager::Create_Pool() {
    objBlood_Pool = Create_Child_Object("Blood_Pool");
    objBlood_Ground = Create_Child_Object("Blood_Ground");
    obj_Dead_Unit = Create_Child_Object("Dead_Unit");
}

void GameManager::Create_Blood_for_Unit(Vec3 _pos) {
    Object* pool = objBlood_Pool.get();
    if (!pool || !Blood_Prefabs || !Blood_Prefabs->root) return;
    const Vec3 splashPoint = _pos + Vec3(0, 1.8f, 0);
    const engine::Quat none(1, 0, 0, 0);
    // With blood_Max at 7, the first seven calls each add a splash and the eighth is the first to
    // reuse one.
    if (static_cast<int>(pool->childCount()) < blood_Max) {
        engine::instantiate(*Blood_Prefabs, splashPoint, none, pool);
        return;
    }
    Object* splash = pool->child(static_cast<size_t>(blood_index));
    if (!splash) return;
    auto* effect = splash->getComponent<engine::ParticleSystem>();
    if (effect) effect->stop();
    if (Blood_in_Ground && Blood_in_Ground->root) {
        // The splash still stands where it was last used, 1.8 above that unit's position, so the
        // decal goes to the old spot. This has to come before the splash is moved.
        const Vec3 ground = splash->position() - Vec3(0, 1.8f, 0);
        engine::instantiate(*Blood_in_Ground, ground, none, objBlood_Ground.get());
    }
    splash->setPosition(splashPoint);
    if (effect) effect->play();
    ++blood_index;
    // With a maximum of 7 the index runs from 0 to 6 and then returns to 0.
    if (blood_index >= blood_Max) blood_index = 0;
}

void GameManager::Ragdoll_Add(Object* _obj) {
    if (_obj && obj_Dead_Unit) _obj->setParent(obj_Dead_Unit.get(), true);
}

// ------------------------------------------------------------------ fallen bodies

void DeleteParticles::reflect(engine::TypeBuilder<DeleteParticles>& t) {
    t.field("Force_Push_Min", &DeleteParticles::Force_Push_Min)
        .field("Force_Push_Max", &DeleteParticles::Force_Push_Max)
        .method("PushMe", &DeleteParticles::PushMe);
}

void DeleteParticles::start() {
    if (GameManager* gm = GameManager::instance()) gm->Ragdoll_Add(&object());
    PushMe();
}

void DeleteParticles::PushMe() {
    auto& rnd = engine::random();
    const Vec3 p = rnd.insideUnitSphere();
    // With y fixed at 1 and the sideways part no longer than 1, the push points at least 45
    // degrees upward and the vector can't be zero when normalized.
    Force_Direct = {p.x, 1, p.z};
    Force_Push = rnd.range(Force_Push_Min, Force_Push_Max);
    if (auto* body = object().getComponent<engine::Rigidbody>())
        body->addForce(glm::normalize(Force_Direct) * Force_Push);
}

}  // namespace Vexhold
