// Closing the application: objects go before the services they use, and no service is
// called once it is freed.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

using namespace engine;

namespace {

struct Watch {
    bool serviceAlive = false;
    int serviceCallsAfterFree = 0;
    int objectsGoneAfterService = 0;
    int objectsGone = 0;
};
Watch watch;

// Like the interface system: it never takes itself out of the world.
class ForgetfulService : public System {
public:
    ForgetfulService() { watch.serviceAlive = true; }
    ~ForgetfulService() override { watch.serviceAlive = false; }
    void sceneUnloaded() override {
        if (!watch.serviceAlive) ++watch.serviceCallsAfterFree;
    }
};

class ServiceUser : public Component {
public:
    void onDestroy() override {
        ++watch.objectsGone;
        if (!watch.serviceAlive) ++watch.objectsGoneAfterService;
    }
};

TEST(AppTeardown, ObjectsKeptAcrossScenesGoBeforeTheServicesAndNoFreedServiceIsCalled) {
    watch = {};
    log::Capture logs;
    {
        App app(AppOptions{});
        auto& service = app.own<ForgetfulService>();
        app.world().addSystem(&service);
        Object& kept = app.world().createObject("Kept");
        kept.keepAcrossScenes();
        kept.addComponent<ServiceUser>();
        app.world().createObject("Plain").addComponent<ServiceUser>();
    }
    EXPECT_EQ(watch.objectsGone, 2);
    EXPECT_EQ(watch.objectsGoneAfterService, 0);
    EXPECT_EQ(watch.serviceCallsAfterFree, 0);
    EXPECT_FALSE(watch.serviceAlive);
}

}  // namespace
