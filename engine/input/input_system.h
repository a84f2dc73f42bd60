#pragma once
// Feeds engine::Input once per frame, before anything else runs: the edges of the last
// frame are cleared, queued driver events arrive, then the window's events are read.
#include <cstdint>
#include <map>

#include "engine/core/world.h"

namespace engine {

// Clears the input state and sets whether the mouse acts as one touch.
void resetInput(bool touchMode);
// From now on the first press decides: a finger first turns touch mode on.
void firstPressChoosesTouch();

class InputSystem : public System {
public:
    // With `readWindowEvents` false (headless) only the driver and tests feed the input.
    InputSystem(World& world, bool readWindowEvents);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static constexpr int kPriority = -1000;
    int priority() const override { return kPriority; }
    void beginFrame() override;

private:
    void pollWindowEvents();
    int fingerSlot(int64_t sdlFinger, bool create);

    World& world_;
    bool readWindowEvents_;
    std::map<int64_t, int> fingers_;  // SDL finger id -> our finger id
};

}  // namespace engine
