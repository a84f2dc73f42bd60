#pragma once
// Agents into a DetourCrowd without its search for a free slot. The crowd gives a new agent
// the lowest free slot and looks for it from the first slot each time, so filling a crowd
// of N agents reads N²/2 slots, each far from the last: starting a battle of ten thousand
// units spent most of a frame there. CrowdSlots knows how far every slot is taken, and
// places the agent in the same slot, in the same way, as the crowd's own add would.
#include <DetourCrowd.h>

namespace engine::nav {

class CrowdSlots {
public:
    // A crowd just made: every slot is free.
    void reset() { takenBelow_ = 0; }
    // The agent's slot, the one the crowd would have given; -1 when the crowd is full.
    int add(dtCrowd& crowd, const float* pos, const dtCrowdAgentParams& params);
    void remove(dtCrowd& crowd, int index);

private:
    int takenBelow_ = 0;  // every slot below this one holds an agent
};

}  // namespace engine::nav
