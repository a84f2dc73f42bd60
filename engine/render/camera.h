#pragma once
// Cameras. The main camera is the active, enabled camera on an object tagged "MainCamera".
// Cameras see along their object's forward axis (+Z), +X to the right, +Y up.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace engine {

template <class T>
class TypeBuilder;
class Texture;

class Camera : public Component {
public:
    ~Camera() override;
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0.45f, 0.62f, 0.82f, 1};
    // With a sky, the background is the colour at the horizon and skyTop the colour
    // straight up, blended between; surfaces fade into the horizon colour from fogStart to
    // fogEnd (metres from the camera), so the ground meets the sky without an edge.
    bool sky = false;
    Color skyTop{0.2f, 0.42f, 0.78f, 1};
    float fogStart = 0;
    float fogEnd = 0;  // 0: no fog
    int depth = 0;  // cameras draw in ascending depth; the deepest one is on top
    // Set: the camera draws into this texture (a RenderTexture) instead of the screen,
    // before the screen's cameras, so interface images show this frame's picture.
    std::shared_ptr<Texture> targetTexture;

    // The main camera of the current world, or null.
    static Camera* main();
    // The main camera of `world`, or null.
    static Camera* main(const World& world);
    // The size of the screen in pixels (the window, or the headless default 1280x720).
    static Vec2 screenSize();
    static void setScreenSize(Vec2 size);

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;  // for the aspect it draws at (see aspectRatio)
    // Width over height of what it draws into: its target texture, or the screen.
    float aspectRatio() const;
    // A ray from the camera through a screen point (pixels, origin top left, y down).
    Ray screenPointToRay(const Vec2& screenPoint) const;
    // Pixels (origin top left, y down) and the depth along the view; z < 0 is behind.
    Vec3 worldToScreenPoint(const Vec3& world) const;

    // The enabled cameras on active objects of `world`, in the order they were enabled.
    static const std::vector<Camera*>& enabledCameras(const World& world);
    // The screen aspect, width over height.
    static float aspect();

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Camera>& t);
};

}  // namespace engine
