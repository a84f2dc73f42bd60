#pragma once
// The sound module's component types and the clip file loaders.
namespace engine::audio {

void registerTypes();

}  // namespace engine::audio
