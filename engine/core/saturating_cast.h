#pragma once
// Float to integer without undefined behaviour: a value past the integer's range becomes
// its nearest end, not-a-number becomes 0, anything else is truncated toward zero as
// static_cast would. Heights of 1e9 or 1e308 in content reach cell indices and counts.
#include <concepts>
#include <limits>

namespace engine {

template <std::integral I, std::floating_point F>
constexpr I saturatingCast(F v) {
    if (v != v) return 0;
    // Both ends are powers of two (or one less), so F holds the low one exactly and rounds
    // the high one up to the first value past the range.
    if (v <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (v >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

}  // namespace engine
