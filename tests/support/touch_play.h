#pragma once
// Sets whether the game plays by touch, for tests that also need engine/app/modules.h
// (whose engine::input namespace hides engine::input()).
namespace testing_support {

void setTouchPlay(bool on);

}  // namespace testing_support
