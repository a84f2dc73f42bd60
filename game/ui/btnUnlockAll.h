#pragma once
// A button of the test build: unlocks the whole campaign with plenty of diamonds, or
// wipes every stored value; either way the scene loads again. Other builds hide it.
#include <string>

#include "engine/core/component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class btnUnlockAll : public engine::Component {
public:
    void Unlock_All_Level();
    void De_Unlock_All_Level();

    // True when the running application is the test build named by the build settings.
    static bool isTestBuild(const std::string& appId, const std::string& testBuildId);

    void start() override;
    static void reflect(engine::TypeBuilder<btnUnlockAll>& t);
};

}  // namespace Vexhold
