#pragma once
// Sets whether the game plays by touch, without the test naming the input module.
namespace testing_support {

void setTouchPlay(bool on);

}  // namespace testing_support
