#pragma once
// Graphics quality: a level picked from the named levels of the content asset
// "Quality levels", and the single settings on top of it. Every setter takes effect at
// once (the renderer picks the change up on its next frame) and every getter returns what
// is in force: a value the machine cannot honour (see QualityLimits) is brought down to
// the nearest one it can. Without a window the values are kept all the same.
//
//   { "type": "QualityLevels", "default": 1, "levels": [
//       { "name": "Fast", "antiAliasing": 0, "vSyncCount": 1, "textureLimit": 1, "blendWeights": 2,
//         "anisotropicFiltering": 0, "shadowDistance": 40, "shadowCascades": 0,
//         "shadowProjection": 1, "shadowResolution": 1024, "renderScale": 0.75,
//         "particleBudget": 2000, "detailDistance": 150, "shadowDetailDistance": 60 }, ... ] }
//
// The last four belong to the level alone (no single control changes them): how much of
// the window's resolution the 3D scene is drawn at, how many particles may live at once,
// and how far away small objects are still drawn and still cast shadows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/math.h"

namespace engine {

enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };
enum class ShadowProjection { CloseFit = 0, StableFit = 1 };

struct QualityLevel {
    std::string name = "Default";
    int antiAliasing = 2;    // multisamples: 0, 2, 4 or 8
    int vSyncCount = 1;      // display refreshes per frame; 0 = off
    int textureLimit = 0;    // 0 full size, each step halves
    int blendWeights = 4;    // bones per skinned vertex: 1, 2 or 4
    int anisotropicFiltering = 1;
    float shadowDistance = 60;
    int shadowCascades = 2;  // 0 (one plain map), 2 or 4
    int shadowProjection = 1;
    int shadowResolution = 2048;  // texels per side of each cascade's map
    // The 3D scene is drawn at this fraction of the window's width and height and scaled
    // up to it; the interface is always drawn at the window's own resolution.
    float renderScale = 1;  // 0.25 .. 1
    // The most particles alive at once in a world; emitters past it emit fewer (0: none).
    int particleBudget = 20000;
    // How far from the camera an object one unit in radius is still drawn; an object half
    // that size goes at half that distance, one twice the size at twice it (0: no limit).
    float detailDistance = 0;
    // The same for casting shadows.
    float shadowDetailDistance = 0;
    static void reflect(TypeBuilder<QualityLevel>& t);
};

class QualityLevels : public Asset {
public:
    std::vector<QualityLevel> levels;
    int defaultLevel = 0;
    static void reflect(TypeBuilder<QualityLevels>& t);
};

// What the machine can do: values beyond these are brought down to the nearest it can.
struct QualityLimits {
    int maxSamples = 8;          // multisamples the renderer can draw with
    int maxVSyncCount = 4;       // 0: the driver cannot wait for refreshes
    bool anisotropic = true;     // the device filters textures anisotropically
};

class Quality {
public:
    // The content path the levels are read from when the renderer starts.
    static constexpr const char* kLevelsAsset = "Quality levels";

    // Replaces the list of levels (null: one level of defaults) and applies the default one.
    static void setLevels(std::shared_ptr<const QualityLevels> levels);
    // Reads kLevelsAsset from the content when it exists; one level of defaults otherwise.
    static void loadLevels();
    static int levelCount();
    static std::vector<std::string> levelNames();
    static int level();
    // The level the list names as its default (the one a fresh start uses).
    static int defaultLevel();
    // Applies every value of the level. False (and an error line) for an index out of range.
    static bool setLevel(int index);

    // Each setter refuses a value outside its range with an error line, keeping the old one.
    static int antiAliasing();
    static bool setAntiAliasing(int samples);  // 0, 2, 4, 8
    static int vSyncCount();
    static bool setVSyncCount(int count);  // 0 .. 4
    static int textureLimit();
    static bool setTextureLimit(int halvings);  // 0 .. 4
    static int blendWeights();
    static bool setBlendWeights(int bones);  // 1, 2, 4
    static AnisotropicFiltering anisotropicFiltering();
    static void setAnisotropicFiltering(AnisotropicFiltering mode);
    static float shadowDistance();
    static bool setShadowDistance(float distance);  // >= 0; 0 = no shadows
    static int shadowCascades();
    static bool setShadowCascades(int cascades);  // 0, 2, 4
    static ShadowProjection shadowProjection();
    static void setShadowProjection(ShadowProjection p);
    static int shadowResolution();
    static bool setShadowResolution(int texels);  // 256 .. 8192
    static float renderScale();
    static bool setRenderScale(float scale);  // 0.25 .. 1
    static int particleBudget();
    static bool setParticleBudget(int particles);  // 0 .. 1000000
    static float detailDistance();
    static bool setDetailDistance(float distance);  // >= 0; 0 = no limit
    static float shadowDetailDistance();
    static bool setShadowDetailDistance(float distance);  // >= 0; 0 = no limit
    static Color ambientLight();
    static void setAmbientLight(const Color& c);

    // The renderer says what the machine can do when it starts; the values in force are
    // brought within it at once, and every later setting too (one info line each time).
    static void setLimits(const QualityLimits& limits);
    static QualityLimits limits();

    // Grows with every change (the renderer compares it to what it last applied).
    static uint64_t version();
    // Back to one level of defaults (tests).
    static void reset();
};

}  // namespace engine
