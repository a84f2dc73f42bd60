/*
 * Holds the GLSL sources as strings and links a vertex and a fragment source into a program. The
 * sources have no #version line: buildProgram() puts it and the defines in front of both stages,
 * so one source can give variants. kSurfaceFragment built with LIT has lighting and shadows,
 * without it only colour, texture and fog. Attribute locations are fixed in the sources and must
 * agree with the vertex arrays that feed them.
 */
#include "engine/render/gl/shaders.h"

#include <algorithm>
#include <vector>

namespace engine::render::gl {

// The normal is divided by the squared scales because the model matrix multiplies the scale in
// once more. With x scaled by 2, a normal x of 1 becomes 1/4, then 1/2, the inverse scale. This
// holds for rotation and scale, not shear, and the max() avoids dividing by zero on a flattened
// axis. vDepth must grow away from the camera, as the fragment stage compares it with positive
// distances.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // The inverse transpose of a rotation and scale: divide by the squared scales.
    vec3 s2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz), dot(aModel[2].xyz, aModel[2].xyz));
    vNormal = mat3(aModel) * (aNormal / max(s2, vec3(1e-12)));
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
    vDepth = (uView * world).z;
    gl_Position = uViewProjection * world;
}
)";

// Shadows use the first cascade whose far split lies beyond vDepth and average 3x3 depth
// comparisons around the point. They fade over the last 15% of the shadow distance: with 100, from
// 85 on, half gone at 92.5. Past that, or with no cascade, the light arrives in full. The normal
// offset is scaled by 0.5 facing the light and 1.5 edge-on. Ambient is scaled by 1.0 facing up,
// 0.6 facing down. Fog eases in smoothly: from 10 to 30, a distance of 15 gives f 0.25 and a blend
// of about 0.16.
const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end; end 0 is no fog
out vec4 fragColor;
vec3 fogged(vec3 c) {
    if (uFog.y <= 0.0) return c;
    float f = clamp((length(vWorld - uCameraPosition) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    return mix(c, uFogColor, f * f * (3.0 - 2.0 * f));
}
#ifdef LIT
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform int uCascades;
uniform mat4 uShadowMatrix[4];
uniform float uSplitFar[4];
uniform float uNormalOffset[4];
uniform vec2 uShadowTexel;
uniform float uShadowStrength;
uniform float uShadowDistance;
uniform int uReceiveShadows;

float lightReaching(vec3 n, float ndl) {
    if (uCascades == 0 || uReceiveShadows == 0 || vDepth >= uShadowDistance) return 1.0;
    int c = -1;
    for (int i = 0; i < 4; ++i) {
        if (i < uCascades && vDepth < uSplitFar[i]) { c = i; break; }
    }
    if (c < 0) return 1.0;
    // Pushed along the normal, more so on surfaces that face away from the light.
    vec3 p = vWorld + n * uNormalOffset[c] * (1.5 - ndl);
    vec4 s = uShadowMatrix[c] * vec4(p, 1.0);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(s.xy + vec2(x, y) * uShadowTexel, s.z - 0.0005));
    lit /= 9.0;
    float fade = clamp((uShadowDistance - vDepth) / (0.15 * uShadowDistance), 0.0, 1.0);
    return mix(1.0, lit, uShadowStrength * fade);
}
#endif
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDirection), 0.0);
    // Ambient a little stronger from the sky than from the ground.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 light = ambient + uLightColor * ndl * lightReaching(n, ndl);
    fragColor = vec4(fogged(base.rgb * light), base.a);
#else
    fragColor = vec4(fogged(base.rgb), base.a);
#endif
}
)";

// The sky: one triangle over the whole screen, coloured by how far up each pixel looks.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is taken back to a world point on the far plane, and the direction to it from the
// camera gives the height. At or below the horizon the colour is uHorizon. The exponent under 1
// brings the top colour in early: a height of 0.25 already blends about 0.47.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uHorizon;
uniform vec3 uTop;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = clamp(dir.y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, pow(up, 0.55)), 1.0);
}
)";

// One instance is drawn per object and cascade. With uCount 3, instances 0, 1 and 2 go to cascades
// 0, 1 and 2, so aModel must advance once every uCount instances. The clip distances are taken
// before the move into the tile, while the cascade's edges are still at -w and w, and work only
// with those clip planes enabled. A tile scale of 0.5 and offset of -0.5 maps -1..1 to -1..0; the
// offset is multiplied by w to survive the perspective divide.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uCascade[4];
uniform vec4 uTile[4];  // scale xy, offset zw, in clip space
uniform int uCount;
out float gl_ClipDistance[4];
void main() {
    int c = gl_InstanceID % uCount;
    vec4 p = uCascade[c] * aModel * vec4(aPosition, 1.0);
    // Keep each cascade inside its own tile of the atlas.
    gl_ClipDistance[0] = p.w + p.x;
    gl_ClipDistance[1] = p.w - p.x;
    gl_ClipDistance[2] = p.w + p.y;
    gl_ClipDistance[3] = p.w - p.y;
    p.xy = p.xy * uTile[c].xy + uTile[c].zw * p.w;
    gl_Position = p;
}
)";

// Depth is written without any fragment output, so the body stays empty.
const char* const kShadowFragment = R"(
void main() {}
)";

// Corners run from -0.5 to 0.5, which gives uvs from 0 to 1 and makes the size the sprite's full
// width. uRight and uUp should be the camera's axes in world space to turn the sprite towards it.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = aPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aPositionSize.w;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(
in vec4 vColor;
uniform float uAlpha;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * uAlpha); }
)";

// Pixels count from the top left, so y is flipped. On an 800x600 screen, (0, 0) goes to (-1, 1)
// and (200, 150) to (-0.5, 0.5).
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

namespace {

// Returns a shader the caller must delete, or 0 with the driver's log in error. On success error
// is left as it was.
GLuint compile(GLenum type, const std::string& source, const char* name, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string("the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader does not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// #version has to be the first line, hence the fixed head. Several defines need a line each; the
// last needs no line break, because the sources begin with one. The caller owns the returned
// program.
GLuint buildProgram(const char* vertex, const char* fragment, const std::string& defines, const char* name, std::string& error) {
    const std::string head = "#version 330 core\n" + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertex, name, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here and goes away with the program, so this is right
    // whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("the ") + name + " program does not link: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::render::gl
