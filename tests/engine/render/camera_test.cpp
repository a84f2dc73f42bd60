// Camera rays, projections and the main camera.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each component on its own. EXPECT_NEAR does not stop
// the test, so one call can report all three components.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The screen size is static state of Camera, shared by all cameras and surviving from one test to
// the next. It is therefore set before each test and again afterwards: one test here leaves it at
// 800 by 800, while the pixel numbers in the others assume 1280 by 720.
class RenderCamera : public testing_support::WorldTest {
protected:
    RenderCamera() { Camera::setScreenSize({1280, 720}); }
    ~RenderCamera() override { Camera::setScreenSize({1280, 720}); }
    // The tag, position and angles are set before the component is added. The default tag makes
    // the camera a candidate for Camera::main(); pass another one to keep it out. The returned
    // reference is good until the camera's object is destroyed.
    Camera& makeCamera(const Vec3& position, const Vec3& euler, const std::string& tag = "MainCamera") {
        Object& o = world.createObject("Camera");
        o.setTag(tag);
        o.setPosition(position);
        o.setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
};

TEST_F(RenderCamera, RayThroughTheScreenCentreFollowsTheForwardAxis) {
    const Vec3 poses[] = {{0, 0, 0}, {0, 90, 0}, {30, 0, 0}, {20, 135, 0}, {-45, 250, 10}};
    for (const Vec3& euler : poses) {
        SCOPED_TRACE(toString(euler));
        Camera& cam = makeCamera({3, 4, -5}, euler);
        // Half of 1280 by 720. Roll, as in the last pose, turns the picture around this pixel and
        // so leaves its ray alone.
        const Ray r = cam.screenPointToRay({640, 360});
        expectNear(r.direction, cam.object().forward());
        // The ray starts on the near plane.
        expectNear(r.origin, cam.object().position() + cam.object().forward() * cam.nearClip, 1e-3f);
        // Each pose gets its own camera, so cam must not be used past this point.
        world.destroy(cam.object());
        frames(1);
    }
}

TEST_F(RenderCamera, RaysOffCentreLeanTheRightWay) {
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    // The field of view is vertical. At 90 degrees its half-angle has a tangent of 1, so one unit
    // ahead the view reaches 1 up and 1280 / 720, about 1.78, sideways. Dividing by z below gives
    // these slopes whatever the direction's length.
    cam.fieldOfView = 90;
    const float aspect = 1280.f / 720.f;
    // The middle of the right edge: +X, at the horizontal half-angle of the view.
    const Ray right = cam.screenPointToRay({1280, 360});
    EXPECT_GT(right.direction.x, 0);
    EXPECT_NEAR(right.direction.y, 0, 1e-5f);
    EXPECT_NEAR(right.direction.x / right.direction.z, aspect, 1e-4f);
    // The top left corner: -X and +Y (screen y grows downwards).
    const Ray corner = cam.screenPointToRay({0, 0});
    EXPECT_LT(corner.direction.x, 0);
    EXPECT_GT(corner.direction.y, 0);
    EXPECT_NEAR(corner.direction.y / corner.direction.z, 1.f, 1e-4f);
    // Turned to look along -Z, the screen's right is -X.
    cam.object().setEulerAngles({0, 180, 0});
    EXPECT_LT(cam.screenPointToRay({1280, 360}).direction.x, 0);
}

TEST_F(RenderCamera, WorldToScreenAndBackAgain) {
    Camera& cam = makeCamera({1, 2, -10}, {15, 30, 0});
    cam.fieldOfView = 50;
    const Vec2 points[] = {{640, 360}, {0, 0}, {1280, 720}, {100, 600}, {1000, 50}};
    for (const Vec2& p : points)
        for (float t : {1.f, 7.5f, 120.f}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " at " << t);
            const Ray r = cam.screenPointToRay(p);
            const Vec3 world = r.at(t);
            // The expected depth is taken from the camera's position and not from t, because the
            // ray starts on the near plane and runs aslant for pixels off the centre.
            const Vec3 s = cam.worldToScreenPoint(world);
            EXPECT_NEAR(s.x, p.x, 0.05f);
            EXPECT_NEAR(s.y, p.y, 0.05f);
            // The depth is measured along the view direction.
            EXPECT_NEAR(s.z, glm::dot(world - cam.object().position(), cam.object().forward()), 1e-3f);
        }
}

TEST_F(RenderCamera, PointsRightOfAnUnrotatedCameraShowOnTheRightAndBehindHasNegativeDepth) {
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    const Vec3 ahead = cam.worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 640, 1e-3f);
    EXPECT_NEAR(ahead.y, 360, 1e-3f);
    // The depth counts from the camera itself, not from the near plane: a point 10 units ahead
    // gives 10.
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_GT(cam.worldToScreenPoint({5, 0, 10}).x, 640);
    EXPECT_LT(cam.worldToScreenPoint({0, 5, 10}).y, 360);  // up is up the screen
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -10}).z, 0);
}

TEST_F(RenderCamera, ProjectionFollowsTheScreenAspect) {
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    // Resized after the camera was made, so the projection has to pick up the new size. With an
    // aspect of 1 the horizontal half-angle equals half of fieldOfView; at 1280 by 720 the slope
    // at the right edge would be about 1.78 times larger.
    Camera::setScreenSize({800, 800});
    const Ray r = cam.screenPointToRay({800, 400});
    EXPECT_NEAR(r.direction.x / r.direction.z, std::tan(glm::radians(cam.fieldOfView / 2)), 1e-4f);
    Camera::setScreenSize({0, 0});  // refused: the size stays usable
    EXPECT_EQ(Camera::screenSize(), Vec2(800, 800));
}

TEST_F(RenderCamera, MainCameraIsTheActiveEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = makeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = makeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& second = makeCamera({0, 0, 0}, {0, 0, 0});
    // The first camera still has the tag but is disabled, so the search must pass over it and go
    // on to the second.
    EXPECT_EQ(Camera::main(), &second);
    second.object().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Cameras on inactive objects are not among those that draw.
    const auto& enabled = Camera::enabledCameras(world);
    // The untagged camera is listed, since the tag matters to main() and not to drawing. The other
    // two drop out by different switches: one by its disabled component, one by its inactive
    // object.
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), &other), enabled.end());
    EXPECT_EQ(std::find(enabled.begin(), enabled.end(), &second), enabled.end());
    EXPECT_EQ(std::find(enabled.begin(), enabled.end(), &first), enabled.end());
}

}  // namespace
