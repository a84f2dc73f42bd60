#pragma once
// How the walkable mesh is baked and how many agents the crowd can hold.
namespace engine::nav {

// How hard agents work to steer around each other. Each step up costs more per agent.
enum class AvoidanceQuality { None = 0, Low = 1, Medium = 2, High = 3 };

// The most agents one crowd can be made for, whatever the settings ask.
inline constexpr int kCrowdCapacityLimit = 16000;

struct NavSettings {
    // The agent the mesh is baked for: it keeps this far from walls, needs this much
    // headroom, steps up this much and walks up slopes this steep.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.5f;
    float maxSlopeDegrees = 45.0f;
    // Voxel size of the bake. Finer is more exact and slower.
    float cellSize = 0.3f;
    float cellHeight = 0.1f;
    // Tile edge in cells: a field wider than this is baked as a grid of tiles.
    int tileSize = 256;
    // Agents the crowd can hold; more are refused with an error line and stand still.
    int maxAgents = 4096;
    AvoidanceQuality avoidance = AvoidanceQuality::Low;
    // In a crowd of more than `smallCrowd` walking agents, those farther than
    // `avoidanceRange` from the end of their path skip the velocity search of avoidance
    // (separation and collisions still keep them apart).
    float avoidanceRange = 10.0f;
    int smallCrowd = 300;
    // In a crowd of more than `largeCrowd` walking agents nobody makes the velocity search:
    // armies of thousands keep their frame time, and separation still keeps them apart.
    int largeCrowd = 800;
    // Full path searches started per frame at most; the rest wait for the next frame.
    int pathRequestsPerFrame = 256;
};

}  // namespace engine::nav
