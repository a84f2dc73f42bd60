#pragma once
// Scene loading by name or build index. A load asked for during a frame happens at the
// end of that frame; it destroys the old scene's objects and sequences, except objects
// kept across scenes. An unknown name or index is refused with an error line.
#include <string>
#include <string_view>

namespace engine::scenes {

int count();
std::string nameAt(int buildIndex);
int buildIndexOf(std::string_view name);

// Asks for a load at the end of the frame. False (and an error line) when unknown.
bool load(std::string_view name);
bool load(int buildIndex);
// Loads at once (start-up, tests, the driver between frames). False when the scene is
// unknown or its file is broken; the running scene then stays as it was.
bool loadNow(std::string_view name);

std::string activeName();
int activeIndex();

}  // namespace engine::scenes
