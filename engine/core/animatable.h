#pragma once
// Components whose properties animation clips may drive by name (besides the transform,
// which the animator drives itself): user-interface rectangles ("anchoredPosition",
// "scale"), canvas groups ("alpha"), colours and the like.
#include <string_view>

namespace engine {

class Animatable {
public:
    virtual ~Animatable() = default;
    // Sets property `name` from `count` floats; false when the component has no such property.
    virtual bool setAnimatedProperty(std::string_view name, const float* values, int count) = 0;
};

}  // namespace engine
