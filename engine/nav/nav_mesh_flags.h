#pragma once
// Polygon flags of the baked mesh and the query filter agents use.
namespace engine::nav {

inline constexpr unsigned short kWalkFlag = 0x01;

}  // namespace engine::nav
