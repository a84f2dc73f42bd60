#pragma once
// The skirmish behind the menu: two small armies stand facing each other and fight;
// when one side is gone, a new round stands up a few seconds later.
#include <memory>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Vexhold {

// One unit of a round: the template, where it stands and which way it looks.
struct SkirmishPlace {
    std::shared_ptr<const engine::Template> unit;
    engine::Vec3 position{0, 0, 0};
    float facing = 0;  // degrees about y
    static void reflect(engine::TypeBuilder<SkirmishPlace>& t);
};

class MenuSkirmish : public engine::Component {
public:
    std::vector<SkirmishPlace> units;
    float roundPause = 3;  // seconds between the end of a round and the next
    int rounds = 0;        // rounds stood up so far

    void standRound();
    void start() override;
    void update() override;
    static void reflect(engine::TypeBuilder<MenuSkirmish>& t);

private:
    std::vector<engine::Handle<engine::Object>> standing_;
    float over_ = -1;  // seconds since one side was gone; -1 while both fight
};

}  // namespace Vexhold
