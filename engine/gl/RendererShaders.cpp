/*
 * Holds the GLSL sources for two programs and builds them. The mesh program lights and fogs
 * surfaces in world space, while the flat program draws already coloured vertices through one
 * matrix, with a mode switch in place of extra programs. Both build functions hand a source pair
 * to link(), which compiles, attaches and links it and reports trouble through the error string. A
 * GL context must be current before either is called.
 */
#include "engine/gl/RendererImpl.h"

namespace engine::gl {

namespace {

// Lighting and fog in kMeshFs work in world space, so the world position is passed on beside the
// clip position. The attribute locations are fixed here and the vertex array setup has to match
// them.
const char* const kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// The arrays hold 8 lights, so uLightCount must not exceed 8. uLightDir must be unit length
// because it goes into the dot products unnormalised. Falloff is squared: at distance 5 with range
// 10 it is 0.5 * 0.5 = 0.25. A spot's edge fades over the first fifth of the cosine range inside
// the cone: with a cosine of 0.8 it is dark at 0.8 and full at 0.84. Fog's f is the share of
// surface colour kept: linear fog from 10 to 30 keeps 0.75 at distance 15. Alpha is touched by
// neither.
const char* const kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform bool uHasTex;
uniform bool uLit;
uniform vec2 uTexScale;
uniform vec2 uTexOffset;
uniform int uLightCount;
uniform vec4 uLightPos[8];   // xyz position, w type (0 spot, 1 directional, 2 point)
uniform vec4 uLightDir[8];   // xyz direction the light shines, w cosine of the cone's half angle
uniform vec4 uLightColor[8]; // rgb colour times intensity, w range
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uFogMode;        // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // density, start, end
out vec4 oColor;
void main() {
    vec4 base = uColor * vColor;
    if (uHasTex) base *= texture(uTex, vUv * uTexScale + uTexOffset);
    vec3 rgb = base.rgb;
    if (uLit) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 l;
            float att = 1.0;
            if (uLightPos[i].w == 1.0) {
                l = -uLightDir[i].xyz;
            } else {
                vec3 d = uLightPos[i].xyz - vWorld;
                float dist = length(d);
                l = d / max(dist, 1e-4);
                float f = clamp(1.0 - dist / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
                att = f * f;
                if (uLightPos[i].w == 0.0) {
                    float c = dot(-l, uLightDir[i].xyz);
                    att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.2), c);
                }
            }
            light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
        }
        rgb *= light;
    }
    if (uFogMode > 0) {
        float z = length(vWorld - uCamPos);
        float f;
        if (uFogMode == 1) f = clamp((uFogParams.z - z) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.x * z);
        else f = exp(-(uFogParams.x * z) * (uFogParams.x * z));
        rgb = mix(uFogColor, rgb, f);
    }
    oColor = vec4(rgb, base.a);
}
)";

// Flat geometry: UI, sprites, lines, particles, overlays.
const char* const kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The vignette mode samples no texture. Its distance is scaled to reach about 1 in the corners,
// and a larger uSmooth starts the fade nearer the centre.
const char* const kFlatFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode; // 0 RGBA texture, 1 coverage in red (glyphs), 2 vignette from uv
uniform float uSmooth;
out vec4 oColor;
void main() {
    if (uMode == 0) {
        oColor = vColor * texture(uTex, vUv);
    } else if (uMode == 1) {
        oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    } else {
        float d = length((vUv - 0.5) * 2.0) / 1.4142;
        float inner = 1.0 - clamp(uSmooth, 0.01, 1.0);
        oColor = vec4(vColor.rgb, vColor.a * smoothstep(inner * 0.9, 1.0, d));
    }
}
)";

// Compile status is not read here; a shader that did not compile makes the link in link() fail.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// Returns the program name even when linking fails, so a caller has to look at error, which is
// left untouched on success.
GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
    }
    // The shaders are still attached, so GL only marks them for deletion and frees them together
    // with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

} // namespace

GLuint buildMeshProgram(std::string& error) {
    return link(kMeshVs, kMeshFs, error);
}

GLuint buildFlatProgram(std::string& error) {
    return link(kFlatVs, kFlatFs, error);
}

} // namespace engine::gl
