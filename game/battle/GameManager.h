#pragma once
// Gore kept cheap: a small recycled pool of blood splashes that leave decals on the
// ground, and one container for the fallen bodies.
#include <memory>
#include <string>

#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world_instance.h"

namespace Vexhold {

class GameManager : public engine::Component {
public:
    static GameManager* instance() { return engine::WorldInstance<GameManager>::current(); }
    static void setInstance(GameManager* g) { engine::WorldInstance<GameManager>::set(g); }

    std::shared_ptr<const engine::Template> Blood_Prefabs;
    std::shared_ptr<const engine::Template> Blood_in_Ground;
    engine::Handle<engine::Object> objBlood_Pool;
    engine::Handle<engine::Object> objBlood_Ground;
    engine::Handle<engine::Object> obj_Dead_Unit;
    int blood_Max = 7;
    int blood_index = 0;

    void Create_Blood_for_Unit(engine::Vec3 _pos);
    void Ragdoll_Add(engine::Object* _obj);
    void Create_Pool();
    engine::Object* Create_Child_Object(const std::string& _name);

    void awake() override;
    void start() override;
    static void reflect(engine::TypeBuilder<GameManager>& t);
};

// On a fallen body: files it with the other bodies and gives it a random push.
class DeleteParticles : public engine::Component {
public:
    float Force_Push_Min = 500;
    float Force_Push_Max = 1000;
    float Force_Push = 0;
    engine::Vec3 Force_Direct{0, 0, 0};

    void PushMe();
    void start() override;
    static void reflect(engine::TypeBuilder<DeleteParticles>& t);
};

}  // namespace Vexhold
