#pragma once
// The rate button: opens the game's page in the app store in the system browser.
#include <string>

#include "engine/core/component.h"
#include "game/data/GLOBAL_VALUE.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class Rate_Control : public engine::Component {
public:
    Constants cons;

    void btnRate();
    // The store page: the link prefix of the build followed by the application identifier.
    static std::string storeLink(const std::string& prefix, const std::string& appId);
    // Opens that link; false (and an error line) when it is not an http(s) link to a host.
    static bool openStorePage(const std::string& prefix, const std::string& appId);

    static void reflect(engine::TypeBuilder<Rate_Control>& t);
};

}  // namespace Vexhold
