#include "game/campaign/army_position.h"

#include <cmath>

namespace Vexhold {

ArmyPosition readArmyPosition(const engine::Json& p, float& x, float& z) {
    if (!p.is_array() || (p.size() != 2 && p.size() != 3)) return ArmyPosition::NotAPosition;
    for (const engine::Json& v : p)
        if (!v.is_number()) return ArmyPosition::NotAPosition;
    for (const engine::Json& v : p) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kFarthestArmyPosition) return ArmyPosition::OffTheField;
    }
    x = static_cast<float>(p[0].get<double>());
    z = static_cast<float>(p.back().get<double>());
    return ArmyPosition::Ok;
}

}  // namespace Vexhold
