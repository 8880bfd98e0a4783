#pragma once
// Shader sources of the OpenGL renderer, without their version line: the
// renderer puts "#version 330 core" or "#version 300 es" (with default
// precisions) in front, so the same text runs on desktops and phones.

namespace engine::gl_shaders {

// Mesh vertex shader shared by the lit, unlit and shadow programs. Per
// instance: the model matrix, a tint, and the squash-and-stretch deformation
// (pivot and amount; axis and the receives-shadows flag).
inline constexpr const char* kMeshVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iDeformPivotAmount;
layout(location = 10) in vec4 iDeformAxisReceive;

uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPosition;
out float vReceive;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 normal = transpose(inverse(mat3(model))) * aNormal;
    float amount = iDeformPivotAmount.w;
    if (amount != 0.0) {
        // Volume-preserving squash and stretch along the axis through the pivot.
        float s = 1.0 + max(amount, -0.95);
        vec3 axis = iDeformAxisReceive.xyz;
        vec3 offset = world.xyz - iDeformPivotAmount.xyz;
        float along = dot(offset, axis);
        vec3 across = offset - along * axis;
        world.xyz = iDeformPivotAmount.xyz + axis * (along * s) + across * inversesqrt(s);
        float nAlong = dot(normal, axis);
        normal = axis * (nAlong / s) + (normal - nAlong * axis) * sqrt(s);
    }
    normal = normalize(normal);
    vWorld = world.xyz;
    vNormal = normal;
    vUv = aUv;
    vColor = aColor * iTint;
    vReceive = iDeformAxisReceive.w;
    vShadowPosition = uLightViewProjection * vec4(world.xyz + normal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)GLSL";

// What the lit and unlit mesh fragment shaders share: the vertex shader's
// outputs, the material and the linear fog. Prepended to both.
inline constexpr const char* kMeshFragmentCommon = R"GLSL(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;
in float vReceive;

uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on

layout(location = 0) out vec4 fragColor;

vec3 Fogged(vec3 rgb) {
    float fog = uFog.z * clamp((length(vWorld - uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(rgb, uFogColor, fog);
}
)GLSL";

inline constexpr const char* kLitFragment = R"GLSL(
uniform sampler2DShadow uShadowMap;
uniform float uShadows;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

// SHADOW_TAPS, defined by the renderer for each of the lit program's three
// forms: 0 (no shadow map is drawn), 1 (hard: the comparison sampler's own
// two-by-two filter) or 4 (soft). A software rasteriser runs both sides of a
// branch, so the forms are compiled apart rather than chosen by a uniform.
float ShadowLight() {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
    return texture(uShadowMap, p);
#else
    // Four taps, each filtered over two by two texels by the comparison
    // sampler: soft edges over about three texels.
    vec2 d = uShadowTexel * 0.75;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z));
    return sum * 0.25;
#endif
#endif
}

void main() {
    vec4 albedo = uColor * vColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    float lit = 1.0;
    if (uShadows > 0.5 && vReceive > 0.5 && diffuse > 0.0)
        lit = mix(1.0, ShadowLight(), uShadowStrength);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // A faint sheen towards the light keeps flat colours from looking dead.
    vec3 view = normalize(uCameraPosition - vWorld);
    // h^24 by squaring: the same value as pow(), far cheaper on a software rasteriser.
    float h = max(dot(n, normalize(toLight + view)), 0.0);
    float h2 = h * h;
    float h8 = h2 * h2 * h2 * h2;
    float sheen = h8 * h8 * h8 * 0.12 * lit;
    vec3 rgb = albedo.rgb * (ambient + uLightColor * diffuse * lit) + uLightColor * sheen;
    fragColor = vec4(Fogged(rgb), albedo.a);
}
)GLSL";

inline constexpr const char* kUnlitFragment = R"GLSL(

void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    fragColor = vec4(Fogged(c.rgb), c.a);
}
)GLSL";

inline constexpr const char* kDepthFragment = R"GLSL(
void main() {}
)GLSL";

// A triangle that covers the viewport at the far plane, coloured by the view
// direction's height. Drawn after the opaque meshes, it shades only the
// pixels that nothing covers.
inline constexpr const char* kSkyVertex = R"GLSL(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)GLSL";

inline constexpr const char* kSkyFragment = R"GLSL(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform float uOrthographic;
layout(location = 0) out vec4 fragColor;
void main() {
    float height;
    if (uOrthographic > 0.5) {
        height = vNdc.y * 0.5 + 0.5;
    } else {
        vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
        vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
        height = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w).y;
    }
    float t = pow(clamp(height, 0.0, 1.0), 0.6);
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, t), 1.0);
}
)GLSL";

// Screen-space quads: the overlay (float colours, brightness above 1 allowed)
// and the GUI (byte colours) share it.
inline constexpr const char* kScreenVertex = R"GLSL(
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
)GLSL";

inline constexpr const char* kScreenFragment = R"GLSL(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)GLSL";

}  // namespace engine::gl_shaders
