#pragma once
// Keeps a flying arrow pointed along its flight, so it rises and dips with its arc.
#include "engine/core/component.h"

namespace Vexhold {

class ArrowFlight : public engine::Component {
public:
    void lateUpdate() override;
};

}  // namespace Vexhold
