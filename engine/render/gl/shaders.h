#pragma once
// The GLSL programs of the renderer (OpenGL 3.3 core).
#include <epoxy/gl.h>

#include <string>

namespace engine::render::gl {

// The scene's surfaces: lit ("Standard", with shadows) or unlit (colour times texture).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// A sky from the horizon colour up to the top colour, behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Depth into the shadow atlas: every cascade in one instanced draw.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Camera-facing particle sprites.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Debug lines.
extern const char* const kLineVertex;
extern const char* const kLineFragment;
// The 2D overlay in window pixels.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

// Compiles and links a program; 0 and `error` on failure. `defines` go after #version.
GLuint buildProgram(const char* vertex, const char* fragment, const std::string& defines, const char* name, std::string& error);

}  // namespace engine::render::gl
