#pragma once
// An animator's parameter values. Controllers have a handful of parameters, so the
// values live in the animator itself, on the memory its frame walk reads anyway; more
// than fit go to the heap.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine::anim {

class ParameterValues {
public:
    static constexpr size_t kInline = 4;

    // One value per parameter, each at its default.
    void reset(const std::vector<AnimatorParameter>& parameters) {
        size_ = parameters.size();
        heap_.clear();
        if (size_ > kInline) heap_.resize(size_);
        for (size_t i = 0; i < size_; ++i) (*this)[i] = parameters[i].defaultValue;
    }
    void clear() {
        size_ = 0;
        heap_.clear();
    }
    size_t size() const { return size_; }
    ParameterValue& operator[](size_t i) { return size_ > kInline ? heap_[i] : inline_[i]; }
    const ParameterValue& operator[](size_t i) const { return size_ > kInline ? heap_[i] : inline_[i]; }
    // Where what a frame reads of a handful of values ends.
    const void* endOfInline() const { return &heap_; }

private:
    std::array<ParameterValue, kInline> inline_{};
    size_t size_ = 0;
    std::vector<ParameterValue> heap_;
};

}  // namespace engine::anim
