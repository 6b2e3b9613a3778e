/*
 * Holds the GLSL text for three kinds of program, each joined from a version line, a vertex body
 * and a fragment body. One mesh vertex stage feeds the lit, unlit, gradient and text fragment
 * stages through the same four varyings, so a change to its outputs must be matched in those
 * stages. The shadow pair lays down the depth that the lit stage compares against, and the UI pair
 * has a vertex layout of its own.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

// Nothing below may need more than OpenGL ES 3.0, so one body serves both version lines.
const char* const kHeader = "#version 330 core\n";
// ES wants the version directive at the very start of the source, so this goes before a body,
// never after it.
const char* const kEsHeader = "#version 300 es\n";

// Every mesh pass: per-vertex data at 0-3, per-instance model matrix at 4-7 and tint at 8.
const char* const kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadowPosition;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // Dividing by the squared axis scales is the inverse transpose of a rotate-scale matrix
    // (squashed tiles keep correct normals) without a matrix inverse per vertex.
    mat3 m = mat3(aModel);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(scale2, vec3(1e-12)));
    vColor = aColor * aTint;
    vUv = aUv;
    vShadowPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Sunlight is the cosine between normal and uToSun, so uToSun must have unit length. SunVisibility
// maps clip space from -1..1 to 0..1 and treats points outside the map as lit. With facing 0.6 the
// slope is 0.4 and the bias 0.0008 + 0.001 = 0.0018. A diffuse of 0.5 in full shadow at strength
// 0.6 leaves 0.2. Surfaces turned from the sun skip the lookup, as their diffuse is zero anyway.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPosition;
uniform sampler2D uMainTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform float uReceiveShadows;
out vec4 fragColor;

float SunVisibility(float slope) {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (uReceiveShadows < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 ||
        p.z >= 1.0) {
        return 1.0;
    }
    // Steeper surfaces need more bias against self-shadowing stripes.
    float ref = p.z - 0.0008 - 0.0025 * slope;
    // One filtered compare blends the four nearest texels: a soft edge at the price of a tap.
    return texture(uShadowMap, vec3(p.xy, ref));
}

void main() {
    vec4 albedo = uColor * vColor * texture(uMainTexture, vUv);
    vec3 n = normalize(vNormal);
    float facing = dot(n, uToSun);
    float diffuse = max(facing, 0.0);
    float visibility = diffuse > 0.0 ? SunVisibility(1.0 - clamp(facing, 0.0, 1.0)) : 1.0;
    float sun = diffuse * (1.0 - uShadowStrength * (1.0 - visibility));
    fragColor = vec4(albedo.rgb * (uAmbient + uSunColor * sun), albedo.a);
}
)";

// Alphas multiply: 0.5 in uColor and 0.5 in vColor give 0.25 over an opaque texel.
const char* const kUnlitFragment = R"(
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPosition;
uniform sampler2D uMainTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor * vColor * texture(uMainTexture, vUv);
}
)";

// Backdrops: the colour depends on the height on screen, not on the geometry.
const char* const kGradientFragment = R"(
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPosition;
uniform vec4 uColor;
uniform vec4 uTopColor;
uniform vec4 uBottomColor;
uniform float uViewportHeight;
out vec4 fragColor;
void main() {
    float t = clamp(gl_FragCoord.y / uViewportHeight, 0.0, 1.0);
    fragColor = mix(uBottomColor, uTopColor, t) * uColor * vColor;
}
)";

// Font atlases keep coverage in the red channel.
const char* const kTextFragment = R"(
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPosition;
uniform sampler2D uMainTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor;
    fragColor = vec4(c.rgb, c.a * texture(uMainTexture, vUv).r);
}
)";

// Locations 0 and 4 match kMeshVertex, and the transform must stay equal to its vShadowPosition,
// or shadows shift away from their casters.
const char* const kShadowVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

// Depth comes from gl_Position without any colour output, but ES cannot link a program that lacks
// a fragment stage.
const char* const kShadowFragment = R"(
precision highp float;
void main() {
}
)";

// Locations 1 and 2 carry uv and colour here, unlike in the mesh layout, so the two vertex formats
// cannot be swapped.
const char* const kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Above 0.5, uAlphaMask makes red the coverage: red 0.25 under a vColor alpha of 0.8 gives 0.2.
const char* const kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaMask;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = vColor * (uAlphaMask > 0.5 ? vec4(1.0, 1.0, 1.0, t.r) : t);
}
)";

}  // namespace engine::shaders
