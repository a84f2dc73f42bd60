// Float to integer conversions that clamp instead of overflowing.
#include "engine/core/saturating_cast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using engine::saturatingCast;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();

struct ToInt {
    double in;
    int out;
};

const ToInt kToInt[] = {
    {0, 0},          {2.9, 2},        {-2.9, -2},         {1e9, 1000000000}, {2147483647.0, kMax}, {2147483646.5, 2147483646},
    {2147483648.0, kMax}, {5e9, kMax}, {1e308, kMax},     {kInf, kMax},      {-2147483648.0, kMin}, {-2147483648.5, kMin},
    {-1e308, kMin},  {-kInf, kMin},   {kNaN, 0},
};

TEST(SaturatingCast, DoubleToInt) {
    for (const ToInt& c : kToInt) EXPECT_EQ(saturatingCast<int>(c.in), c.out) << c.in;
}

TEST(SaturatingCast, FloatToIntAtTheEdges) {
    // The float nearest INT_MAX is 2^31, one past it.
    EXPECT_EQ(saturatingCast<int>(2147483648.0f), kMax);
    EXPECT_EQ(saturatingCast<int>(2147483520.0f), 2147483520);  // the float just below
    EXPECT_EQ(saturatingCast<int>(-2147483648.0f), kMin);
    EXPECT_EQ(saturatingCast<int>(1e38f), kMax);
    EXPECT_EQ(saturatingCast<int>(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(SaturatingCast, OtherWidths) {
    EXPECT_EQ(saturatingCast<uint64_t>(-3.5), 0u);
    EXPECT_EQ(saturatingCast<uint64_t>(1e30), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(saturatingCast<int64_t>(-1e30f), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(saturatingCast<int64_t>(9.0e15), int64_t(9'000'000'000'000'000));
    EXPECT_EQ(saturatingCast<short>(1e5), std::numeric_limits<short>::max());
    EXPECT_EQ(saturatingCast<unsigned char>(255.9f), 255);
    EXPECT_EQ(saturatingCast<unsigned char>(256.0f), 255);
}

}  // namespace
