#pragma once
// The whole game's sound: global volume and mute, and whether a device plays it.
// Global volume scales every channel at once, the music loop included.
#include <string>
#include <vector>

namespace engine {

class Audio {
public:
    // 0..1; values outside are clamped.
    static void setVolume(float v);
    static float volume();
    // Silences everything without touching the volume (the --mute option).
    static void setMuted(bool m);
    static bool muted();
    // A sound device is open; without one, sounds still start, last and end on time.
    static bool deviceOpen();
    // Sounds playing now, over all sources.
    static int playingCount();
    // The names of the clips sounding now, oldest first.
    static std::vector<std::string> playingClipNames();
    static int channelCount();
};

}  // namespace engine
