#include "engine/gl/Renderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/gl/GlContext.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace engine::gl {

namespace {

constexpr float kEyeSeparation = 0.064f; // metres between the eyes
constexpr int kMaxLights = 8;
constexpr int kAtlasSize = 2048;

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

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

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
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

struct FlatVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::size_t vertexCount = 0, triangleCount = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture2D> source;
    GLuint id = 0;
    std::uint64_t version = ~0ull;
};

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, bearingX = 0, bearingY = 0;
    float advance = 0;
};

struct View {
    glm::mat4 view{1.0f}, proj{1.0f};
    glm::vec3 eye{0.0f};
    int x = 0, y = 0, w = 0, h = 0; // viewport in pixels
};

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}

bool isLitShader(const std::string& shader) {
    std::string s = lower(shader);
    return !(contains(s, "unlit") || contains(s, "ui/") || contains(s, "sprites") ||
             contains(s, "particles") || contains(s, "skybox") || contains(s, "gui"));
}

bool isTransparent(const Material* m) {
    if (!m) return false;
    std::string s = lower(m->shader);
    if (m->renderQueue >= 3000 || contains(s, "transparent") || contains(s, "fade") ||
        contains(s, "particles") || contains(s, "sprites") || contains(s, "ui/"))
        return true;
    auto it = m->colors().find("_Color");
    return it != m->colors().end() && it->second.w < 0.999f;
}

} // namespace

struct Renderer::Impl {
    World& world;
    std::unique_ptr<GlContext> context;
    std::string error;
    GLuint meshProgram = 0, flatProgram = 0;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int fbWidth = 0, fbHeight = 0;
    GLuint flatVao = 0, flatVbo = 0;
    GLuint whiteTex = 0, particleTex = 0, atlasTex = 0;
    int viewCount = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    std::map<std::tuple<const Font*, int, char32_t>, Glyph> glyphs;
    std::vector<std::shared_ptr<Font>> atlasFonts; // kept alive while their glyphs are cached
    int atlasX = 0, atlasY = 0, atlasRow = 0;
    std::unordered_map<const VideoPlayer*, std::shared_ptr<Texture2D>> videoTextures;
    std::unordered_map<const VideoPlayer*, std::uint64_t> videoVersions;

    // Per-frame lists.
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<SpriteRenderer*> sprites;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particles;
    std::vector<TextMesh*> textMeshes;
    std::vector<Light*> lights;
    std::vector<ScreenOverlay*> overlays;

    // Flat batch.
    std::vector<FlatVertex> batch;
    GLuint batchTex = 0;
    int batchMode = 0;
    glm::mat4 batchMvp{1.0f};

    // Mask state of the UI pass: the masks the current stencil holds.
    std::vector<const RectTransform*> stencilMasks;

    Impl(World& w, std::unique_ptr<GlContext> c) : world(w), context(std::move(c)) {}

    bool init() {
        context->makeCurrent();
        meshProgram = link(kMeshVs, kMeshFs, error);
        if (!error.empty()) return false;
        flatProgram = link(kFlatVs, kFlatFs, error);
        if (!error.empty()) return false;
        glGenVertexArrays(1, &flatVao);
        glGenBuffers(1, &flatVbo);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                              reinterpret_cast<void*>(offsetof(FlatVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                              reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                              reinterpret_cast<void*>(offsetof(FlatVertex, color)));
        glBindVertexArray(0);

        std::uint8_t white[4] = {255, 255, 255, 255};
        whiteTex = makeTexture(1, 1, white, GL_RGBA, true);
        // A soft round dot for particles without a texture.
        std::vector<std::uint8_t> dot(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f,
                      dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                std::uint8_t* p = &dot[static_cast<std::size_t>(y * 32 + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(a * 255.0f);
            }
        particleTex = makeTexture(32, 32, dot.data(), GL_RGBA, true);
        std::vector<std::uint8_t> empty(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
        atlasTex = makeTexture(kAtlasSize, kAtlasSize, empty.data(), GL_RED, true);
        return true;
    }

    ~Impl() {
        if (!context) return;
        context->makeCurrent();
        for (auto& [k, m] : meshes)
            releaseMesh(m);
        for (auto& [k, t] : textures)
            glDeleteTextures(1, &t.id);
        GLuint tex[] = {whiteTex, particleTex, atlasTex};
        glDeleteTextures(3, tex);
        glDeleteBuffers(1, &flatVbo);
        glDeleteVertexArrays(1, &flatVao);
        releaseFramebuffer();
        glDeleteProgram(meshProgram);
        glDeleteProgram(flatProgram);
    }

    GLuint makeTexture(int w, int h, const void* data, GLenum format, bool linear) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE,
                     data);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    void releaseMesh(GpuMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }

    void releaseFramebuffer() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorRb) glDeleteRenderbuffers(1, &colorRb);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        fbo = colorRb = depthRb = 0;
    }

    void ensureFramebuffer(int w, int h) {
        if (fbo && w == fbWidth && h == fbHeight) return;
        releaseFramebuffer();
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        fbWidth = w;
        fbHeight = h;
    }

    // ---- resources

    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) return nullptr;
        GpuMesh& g = meshes[mesh.get()];
        bool stale = g.source.expired() || g.source.lock() != mesh ||
                     g.vertexCount != mesh->vertices.size() || g.triangleCount != mesh->triangles.size();
        if (!stale) return &g;
        if (g.vao) releaseMesh(g);
        g = GpuMesh{};
        g.source = mesh;
        g.vertexCount = mesh->vertices.size();
        g.triangleCount = mesh->triangles.size();
        const Mesh& m = *mesh;
        std::size_t n = m.vertices.size();
        // Interleaved: position, normal, uv, colour.
        std::vector<float> data;
        data.reserve(n * 12);
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec3 nn = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
            glm::vec2 uv = i < m.uv.size() ? m.uv[i] : glm::vec2(0.0f);
            Color c = i < m.colors.size() ? m.colors[i] : Color(1.0f);
            data.insert(data.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z,
                                     uv.x, uv.y, c.x, c.y, c.z, c.w});
        }
        std::vector<GLuint> idx;
        idx.reserve(m.triangles.size());
        for (int t : m.triangles)
            idx.push_back(t >= 0 && static_cast<std::size_t>(t) < n ? static_cast<GLuint>(t) : 0u);
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                     idx.data(), GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        const int sizes[] = {3, 3, 2, 4};
        std::size_t off = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(off * sizeof(float)));
            off += static_cast<std::size_t>(sizes[a]);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<int>(idx.size());
        return &g;
    }

    GLuint texture(const std::shared_ptr<Texture2D>& tex) {
        if (!tex || tex->width() <= 0 || tex->height() <= 0 ||
            tex->pixels().size() < static_cast<std::size_t>(tex->width()) * tex->height() * 4)
            return whiteTex;
        GpuTexture& g = textures[tex.get()];
        if (g.id && !g.source.expired() && g.source.lock() == tex && g.version == tex->version()) return g.id;
        if (g.id && (g.source.expired() || g.source.lock() != tex)) {
            glDeleteTextures(1, &g.id);
            g.id = 0;
        }
        g.source = tex;
        g.version = tex->version();
        bool linear = tex->filterMode != FilterMode::Point;
        if (!g.id) {
            g.id = makeTexture(tex->width(), tex->height(), tex->pixels().data(), GL_RGBA, linear);
        } else {
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            GLint w = 0, h = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            if (w == tex->width() && h == tex->height())
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                                tex->pixels().data());
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, tex->pixels().data());
        }
        glBindTexture(GL_TEXTURE_2D, g.id);
        GLint wrap = tex->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return g.id;
    }

    void dropExpired() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                releaseMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    const Glyph& glyph(const std::shared_ptr<Font>& font, int size, char32_t c) {
        auto key = std::make_tuple(font.get(), size, c);
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        if (std::find(atlasFonts.begin(), atlasFonts.end(), font) == atlasFonts.end())
            atlasFonts.push_back(font);
        Font::GlyphBitmap b = font->glyphBitmap(c, size);
        Glyph g;
        g.width = b.width;
        g.height = b.height;
        g.bearingX = b.bearingX;
        g.bearingY = b.bearingY;
        g.advance = b.advance;
        if (b.width > 0 && b.height > 0 && b.width < kAtlasSize && b.height < kAtlasSize) {
            if (atlasX + b.width + 1 > kAtlasSize) {
                atlasX = 0;
                atlasY += atlasRow + 1;
                atlasRow = 0;
            }
            if (atlasY + b.height + 1 > kAtlasSize) {
                // Full: start over; glyphs already batched this frame are flushed first.
                flush();
                glyphs.clear();
                atlasX = atlasY = atlasRow = 0;
            }
            glBindTexture(GL_TEXTURE_2D, atlasTex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, atlasX, atlasY, b.width, b.height, GL_RED, GL_UNSIGNED_BYTE,
                            b.coverage.data());
            // Bitmap rows are top first, so the top edge is at the lower v.
            g.u0 = static_cast<float>(atlasX) / kAtlasSize;
            g.u1 = static_cast<float>(atlasX + b.width) / kAtlasSize;
            g.v0 = static_cast<float>(atlasY) / kAtlasSize;
            g.v1 = static_cast<float>(atlasY + b.height) / kAtlasSize;
            atlasX += b.width + 1;
            atlasRow = std::max(atlasRow, b.height);
        }
        return glyphs.emplace(key, g).first->second;
    }

    // ---- flat batches

    void flush() {
        if (batch.empty()) return;
        glUseProgram(flatProgram);
        glUniformMatrix4fv(glGetUniformLocation(flatProgram, "uMvp"), 1, GL_FALSE, glm::value_ptr(batchMvp));
        glUniform1i(glGetUniformLocation(flatProgram, "uMode"), batchMode);
        glUniform1i(glGetUniformLocation(flatProgram, "uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTex ? batchTex : whiteTex);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(FlatVertex)),
                     batch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        glBindVertexArray(0);
        batch.clear();
    }

    void use(GLuint tex, int mode, const glm::mat4& mvp) {
        if (tex != batchTex || mode != batchMode || mvp != batchMvp) {
            flush();
            batchTex = tex;
            batchMode = mode;
            batchMvp = mvp;
        }
    }

    void tri(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c) {
        batch.push_back(a);
        batch.push_back(b);
        batch.push_back(c);
    }

    // A quad from four corners given counter-clockwise from the lower left.
    void quad(const glm::mat4& m, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const Color& c) {
        auto v = [&](float x, float y, float u, float vv) {
            return FlatVertex{glm::vec3(m * glm::vec4(x, y, 0, 1)), {u, vv}, c};
        };
        FlatVertex a = v(p0.x, p0.y, uv0.x, uv0.y), b = v(p1.x, p0.y, uv1.x, uv0.y),
                   d = v(p1.x, p1.y, uv1.x, uv1.y), e = v(p0.x, p1.y, uv0.x, uv1.y);
        tri(a, b, d);
        tri(a, d, e);
    }

    // ---- the frame

    void collect() {
        meshRenderers.clear();
        sprites.clear();
        lines.clear();
        particles.clear();
        textMeshes.clear();
        lights.clear();
        overlays.clear();
        world.forEachObject(
            [&](SceneObject& o) {
                if (!o.activeInHierarchy()) return;
                for (auto& c : o.components()) {
                    Component* comp = c.get();
                    if (!comp->isActiveAndEnabled()) continue;
                    if (auto* r = dynamic_cast<MeshRenderer*>(comp))
                        meshRenderers.push_back(r);
                    else if (auto* s = dynamic_cast<SpriteRenderer*>(comp))
                        sprites.push_back(s);
                    else if (auto* l = dynamic_cast<LineRenderer*>(comp))
                        lines.push_back(l);
                    else if (auto* p = dynamic_cast<ParticleSystem*>(comp))
                        particles.push_back(p);
                    else if (auto* t = dynamic_cast<TextMesh*>(comp))
                        textMeshes.push_back(t);
                    else if (auto* li = dynamic_cast<Light*>(comp))
                        lights.push_back(li);
                    else if (auto* ov = dynamic_cast<ScreenOverlay*>(comp))
                        overlays.push_back(ov);
                }
            },
            false);
    }

    // The player's picture becomes the texture of a RawImage or mesh renderer on its object.
    void uploadVideos() {
        for (VideoPlayer* vp : world.findAll<VideoPlayer>()) {
            const VideoFrame& f = vp->picture();
            if (f.width <= 0 || f.height <= 0 ||
                f.pixels.size() < static_cast<std::size_t>(f.width) * f.height * 4)
                continue;
            auto& tex = videoTextures[vp];
            if (!tex) {
                tex = std::make_shared<Texture2D>();
                tex->name = "video";
                tex->wrapMode = TextureWrapMode::Clamp;
            }
            if (videoVersions[vp] != f.version + 1) {
                if (tex->width() != f.width || tex->height() != f.height) tex->resize(f.width, f.height);
                std::memcpy(tex->pixels().data(), f.pixels.data(),
                            static_cast<std::size_t>(f.width) * f.height * 4);
                tex->apply();
                videoVersions[vp] = f.version + 1;
            }
            SceneObject& o = vp->sceneObject();
            if (auto* raw = o.getComponent<RawImage>()) raw->texture = tex;
            if (auto* mr = o.getComponent<MeshRenderer>()) {
                auto m = mr->material();
                if (m && m->mainTexture() != tex) m->setMainTexture(tex);
            }
        }
        for (auto it = videoTextures.begin(); it != videoTextures.end();) {
            auto all = world.findAll<VideoPlayer>(true);
            if (std::find(all.begin(), all.end(), it->first) == all.end()) {
                videoVersions.erase(it->first);
                it = videoTextures.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<View> viewsFor(Camera& cam, int W, int H, bool stereo) {
        std::vector<View> out;
        Rect r = cam.rect;
        glm::mat4 view = cam.worldToCameraMatrix();
        glm::mat4 proj = cam.projectionMatrix();
        glm::vec3 eye = cam.transform().position();
        int eyes = stereo && cam.stereoTargetEye != StereoTargetEye::None ? 2 : 1;
        for (int e = 0; e < eyes; ++e) {
            View v;
            float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
            float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
            float halfW = eyes == 2 ? 0.5f : 1.0f, base = eyes == 2 ? 0.5f * static_cast<float>(e) : 0.0f;
            v.x = static_cast<int>(std::lround((base + x0 * halfW) * W));
            v.w = static_cast<int>(std::lround((base + x1 * halfW) * W)) - v.x;
            v.y = static_cast<int>(std::lround(y0 * H));
            v.h = static_cast<int>(std::lround(y1 * H)) - v.y;
            v.view = view;
            v.proj = proj;
            v.eye = eye;
            if (eyes == 2) {
                // Each eye sits half the separation to its side; its view is half as wide.
                float side = e == 0 ? -0.5f : 0.5f;
                v.view = glm::translate(glm::mat4(1.0f), {-side * kEyeSeparation, 0, 0}) * view;
                v.eye = eye + cam.transform().right() * (side * kEyeSeparation);
                for (int c = 0; c < 4; ++c)
                    v.proj[c][0] *= 2.0f;
            }
            out.push_back(v);
        }
        return out;
    }

    void setLights(int cullingMask) {
        RenderSettings& rs = RenderSettings::of(world);
        glm::vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights];
        int n = 0;
        for (Light* l : lights) {
            if (n >= kMaxLights) break;
            if (!((cullingMask >> l->sceneObject().layer()) & 1)) continue;
            const Transform& t = l->transform();
            float type = l->type == LightType::Directional ? 1.0f : l->type == LightType::Spot ? 0.0f : 2.0f;
            if (l->type == LightType::Area) type = 2.0f;
            pos[n] = glm::vec4(t.position(), type);
            dir[n] = glm::vec4(t.forward(), std::cos(glm::radians(l->spotAngle * 0.5f)));
            col[n] = glm::vec4(glm::vec3(l->color) * l->intensity, l->range);
            ++n;
        }
        GLuint p = meshProgram;
        glUniform1i(glGetUniformLocation(p, "uLightCount"), n);
        if (n > 0) {
            glUniform4fv(glGetUniformLocation(p, "uLightPos"), n, glm::value_ptr(pos[0]));
            glUniform4fv(glGetUniformLocation(p, "uLightDir"), n, glm::value_ptr(dir[0]));
            glUniform4fv(glGetUniformLocation(p, "uLightColor"), n, glm::value_ptr(col[0]));
        }
        glm::vec3 amb = glm::vec3(rs.ambientLight) * rs.ambientIntensity;
        glUniform3fv(glGetUniformLocation(p, "uAmbient"), 1, glm::value_ptr(amb));
        int fog = rs.fog ? static_cast<int>(rs.fogMode) : 0;
        glUniform1i(glGetUniformLocation(p, "uFogMode"), fog);
        glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(glm::vec3(rs.fogColor)));
        glUniform3f(glGetUniformLocation(p, "uFogParams"), rs.fogDensity, rs.fogStartDistance,
                    rs.fogEndDistance);
    }

    void drawMesh(MeshRenderer& r, const View& v) {
        auto* mf = r.sceneObject().getComponent<MeshFilter>();
        if (!mf) return;
        GpuMesh* g = gpuMesh(mf->sharedMesh);
        if (!g) return;
        std::shared_ptr<Material> mat = r.sharedMaterial();
        const glm::mat4& model = r.transform().localToWorldMatrix();
        GLuint p = meshProgram;
        glUniformMatrix4fv(glGetUniformLocation(p, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(glGetUniformLocation(p, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
        Color color =
            mat ? (mat->colors().count("_Color")
                       ? mat->color()
                       : (mat->colors().count("_TintColor") ? mat->getColor("_TintColor") : Color(1.0f)))
                : Color(0.8f, 0.8f, 0.8f, 1.0f);
        glUniform4fv(glGetUniformLocation(p, "uColor"), 1, glm::value_ptr(color));
        std::shared_ptr<Texture2D> tex = mat ? mat->mainTexture() : nullptr;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture(tex));
        glUniform1i(glGetUniformLocation(p, "uHasTex"), tex ? 1 : 0);
        glm::vec4 st = mat && mat->vectors().count("_MainTex_ST") ? mat->getVector("_MainTex_ST")
                                                                  : glm::vec4(1, 1, 0, 0);
        glUniform2f(glGetUniformLocation(p, "uTexScale"), st.x, st.y);
        glUniform2f(glGetUniformLocation(p, "uTexOffset"), st.z, st.w);
        glUniform1i(glGetUniformLocation(p, "uLit"), mat && !isLitShader(mat->shader) ? 0 : 1);
        (void)v;
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }

    void beginMeshPass(const View& v, int cullingMask) {
        glUseProgram(meshProgram);
        glm::mat4 vp = v.proj * v.view;
        glUniformMatrix4fv(glGetUniformLocation(meshProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(glGetUniformLocation(meshProgram, "uCamPos"), 1, glm::value_ptr(v.eye));
        glUniform1i(glGetUniformLocation(meshProgram, "uTex"), 0);
        setLights(cullingMask);
    }

    void drawSprite(SpriteRenderer& s, const glm::mat4& vp) {
        if (!s.sprite) return;
        const Sprite& sp = *s.sprite;
        glm::vec2 size = sp.worldSize();
        glm::vec2 p0 = -sp.pivot * size, p1 = p0 + size;
        glm::vec2 uv0 = sp.textureUv({0, 0}), uv1 = sp.textureUv({1, 1});
        if (s.flipX) std::swap(uv0.x, uv1.x);
        if (s.flipY) std::swap(uv0.y, uv1.y);
        Color c = s.color;
        if (auto m = s.sharedMaterial(); m && m->colors().count("_Color")) c *= m->color();
        use(texture(sp.texture), 0, vp);
        quad(s.transform().localToWorldMatrix(), p0, p1, uv0, uv1, c);
    }

    void drawLine(LineRenderer& l, const glm::mat4& vp, const glm::vec3& eye) {
        std::vector<glm::vec3> pts = l.worldPositions();
        if (l.loop && pts.size() > 2) pts.push_back(pts.front());
        if (pts.size() < 2) return;
        Color tint(1.0f);
        std::shared_ptr<Texture2D> tex;
        if (auto m = l.sharedMaterial()) {
            if (m->colors().count("_Color")) tint = m->color();
            tex = m->mainTexture();
        }
        use(texture(tex), 0, vp);
        float total = 0;
        for (std::size_t i = 1; i < pts.size(); ++i)
            total += glm::length(pts[i] - pts[i - 1]);
        float along = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            glm::vec3 a = pts[i - 1], b = pts[i];
            glm::vec3 d = b - a;
            float len = glm::length(d);
            if (len < 1e-6f) continue;
            glm::vec3 side = glm::cross(d / len, glm::normalize(eye - (a + b) * 0.5f));
            if (glm::length(side) < 1e-6f) side = glm::vec3(0, 1, 0);
            side = glm::normalize(side);
            float t0 = total > 0 ? along / total : 0, t1 = total > 0 ? (along + len) / total : 1;
            along += len;
            glm::vec3 s0 = side * (l.widthAt(t0) * 0.5f), s1 = side * (l.widthAt(t1) * 0.5f);
            Color c0 = l.colorAt(t0) * tint, c1 = l.colorAt(t1) * tint;
            FlatVertex v0{a - s0, {t0, 0}, c0}, v1{a + s0, {t0, 1}, c0}, v2{b + s1, {t1, 1}, c1},
                v3{b - s1, {t1, 0}, c1};
            tri(v0, v1, v2);
            tri(v0, v2, v3);
        }
    }

    void drawParticles(ParticleSystem& ps, const glm::mat4& vp, const View& v) {
        if (ps.particles().empty()) return;
        GLuint tex = particleTex;
        Color tint(1.0f);
        if (auto* r = ps.sceneObject().getComponent<engine::Renderer>(); r && r->sharedMaterial()) {
            auto m = r->sharedMaterial();
            if (m->mainTexture()) tex = texture(m->mainTexture());
            if (m->colors().count("_TintColor"))
                tint = m->getColor("_TintColor") * 2.0f;
            else if (m->colors().count("_Color"))
                tint = m->color();
        }
        use(tex, 0, vp);
        // Billboards face the view: camera right and up in world space.
        glm::mat4 inv = glm::inverse(v.view);
        glm::vec3 right = glm::vec3(inv[0]), up = glm::vec3(inv[1]);
        const Transform& t = ps.transform();
        for (const auto& p : ps.particles()) {
            glm::vec3 c = ps.worldSpace ? p.position : t.transformPoint(p.position);
            glm::vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
            Color col = p.color * tint;
            FlatVertex a{c - rx - uy, {0, 0}, col}, b{c + rx - uy, {1, 0}, col}, d{c + rx + uy, {1, 1}, col},
                e{c - rx + uy, {0, 1}, col};
            tri(a, b, d);
            tri(a, d, e);
        }
    }

    // Text laid out in a rectangle of local units (one font pixel each), drawn through m.
    void drawTextBlock(const std::shared_ptr<Font>& font, const std::u32string& text, int size,
                       const Rect& rect, glm::vec2 align, float lineSpacing, float wrapWidth, bool truncate,
                       const Color& color, const glm::mat4& m, const glm::mat4& mvp, int lineAlign = -1) {
        if (!font || text.empty() || size <= 0) return;
        use(atlasTex, 1, mvp);
        auto lines = font->breakLines(text, size, wrapWidth);
        const Font::SizeMetrics& met = font->metrics(size);
        float lineH = met.lineHeight * lineSpacing;
        float blockH = static_cast<float>(lines.size()) * lineH;
        float top = rect.yMax() - align.y * (rect.height - blockH);
        float lineAx = lineAlign < 0 ? align.x : static_cast<float>(lineAlign) * 0.5f;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (truncate && top - static_cast<float>(i + 1) * lineH < rect.y - 0.5f && i > 0) break;
            float baseline = top - met.ascender - static_cast<float>(i) * lineH;
            float x = rect.x + lineAx * (rect.width - lines[i].width);
            char32_t prev = 0;
            for (std::size_t k = lines[i].begin; k < lines[i].end && k < text.size(); ++k) {
                char32_t c = text[k];
                if (prev) x += font->kerning(prev, c, size);
                const Glyph& g = glyph(font, size, c);
                if (g.width > 0 && g.height > 0) {
                    glm::vec2 p0(x + static_cast<float>(g.bearingX),
                                 baseline + static_cast<float>(g.bearingY - g.height));
                    glm::vec2 p1 = p0 + glm::vec2(g.width, g.height);
                    use(atlasTex, 1, mvp);
                    quad(m, p0, p1, {g.u0, g.v1}, {g.u1, g.v0}, color);
                }
                x += font->advance(c, size);
                prev = c;
            }
        }
    }

    void drawTextMesh(TextMesh& tm, const glm::mat4& vp) {
        auto font = tm.usedFont();
        if (!font) return;
        int size = tm.usedFontSize();
        std::string shown = tm.richText ? stripRichText(tm.text) : tm.text;
        std::u32string text = utf8ToUtf32(shown);
        glm::vec2 sz = font->measure(shown, size, 0, tm.lineSpacing);
        glm::vec2 al = anchorAlignment(tm.anchor);
        Rect r{-al.x * sz.x, -(1.0f - al.y) * sz.y, sz.x, sz.y};
        float unit = TextMesh::kPixelSize * tm.characterSize;
        glm::mat4 m =
            tm.transform().localToWorldMatrix() * glm::scale(glm::mat4(1.0f), glm::vec3(unit, unit, unit));
        drawTextBlock(font, text, size, r, {0, 0}, tm.lineSpacing, 0, false, tm.color, m, vp,
                      static_cast<int>(tm.alignment));
    }

    // Radial and linear fills of an image's rectangle.
    void drawFilled(const Image& img, const glm::mat4& m, const Rect& r, glm::vec2 uv0, glm::vec2 uv1,
                    const Color& c) {
        float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        auto uvAt = [&](glm::vec2 p) {
            glm::vec2 t((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
            return uv0 + (uv1 - uv0) * t;
        };
        auto vert = [&](glm::vec2 p) { return FlatVertex{glm::vec3(m * glm::vec4(p, 0, 1)), uvAt(p), c}; };
        using FM = Image::FillMethod;
        if (img.fillMethod == FM::Horizontal || img.fillMethod == FM::Vertical) {
            glm::vec2 p0(r.x, r.y), p1(r.xMax(), r.yMax());
            if (img.fillMethod == FM::Horizontal) {
                if (img.fillOrigin == 1)
                    p0.x = r.xMax() - r.width * f;
                else
                    p1.x = r.x + r.width * f;
            } else {
                if (img.fillOrigin == 1)
                    p0.y = r.yMax() - r.height * f;
                else
                    p1.y = r.y + r.height * f;
            }
            quad(m, p0, p1, uvAt(p0), uvAt(p1), c);
            return;
        }
        // Radial: a fan from the centre (360), an edge midpoint (180) or a corner (90), cut by the rectangle.
        glm::vec2 center = r.center();
        float start = 0, sweep = 360.0f;
        int o = ((img.fillOrigin % 4) + 4) % 4;
        if (img.fillMethod == FM::Radial360) {
            const float starts[] = {-90, 180, 90, 0}; // bottom, left, top, right
            start = starts[o];
        } else if (img.fillMethod == FM::Radial180) {
            sweep = 180.0f;
            const glm::vec2 centers[] = {
                {r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
            const float starts[] = {180, 90, 0, 270};
            center = centers[o];
            start = starts[o];
        } else {
            sweep = 90.0f;
            const glm::vec2 centers[] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
            const float starts[] = {90, 0, 270, 180};
            center = centers[o];
            start = starts[o];
        }
        float dirSign = img.fillClockwise ? -1.0f : 1.0f;
        // Counter-clockwise partial fans start from the other end of their arc.
        if (img.fillMethod != FM::Radial360 && !img.fillClockwise) start -= sweep;
        auto edge = [&](float deg) {
            glm::vec2 d(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
            float tx = d.x > 1e-6f    ? (r.xMax() - center.x) / d.x
                       : d.x < -1e-6f ? (r.x - center.x) / d.x
                                      : 1e9f;
            float ty = d.y > 1e-6f    ? (r.yMax() - center.y) / d.y
                       : d.y < -1e-6f ? (r.y - center.y) / d.y
                                      : 1e9f;
            return center + d * std::max(0.0f, std::min(tx, ty));
        };
        int segs = std::max(1, static_cast<int>(std::ceil(96.0f * f * sweep / 360.0f)));
        float total = sweep * f;
        FlatVertex cv = vert(center);
        for (int i = 0; i < segs; ++i) {
            float a0 = start + dirSign * total * static_cast<float>(i) / static_cast<float>(segs);
            float a1 = start + dirSign * total * static_cast<float>(i + 1) / static_cast<float>(segs);
            tri(cv, vert(edge(a0)), vert(edge(a1)));
        }
    }

    void drawGraphic(Graphic& g, const glm::mat4& mvp) {
        RectTransform* rt = g.rectTransform();
        if (!rt) return;
        if (auto* mask = g.sceneObject().getComponent<Mask>();
            mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic)
            return;
        Rect r = rt->rect();
        const glm::mat4& m = rt->localToWorldMatrix();
        Color c = g.drawColor();
        if (c.w <= 0.0f) return;
        if (auto* text = dynamic_cast<Text*>(&g)) {
            auto font = text->usedFont();
            int size = text->usedFontSize();
            float wrap = text->horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.0f;
            drawTextBlock(font, utf8ToUtf32(text->displayText()), size, r, anchorAlignment(text->alignment),
                          text->lineSpacing, wrap, text->verticalOverflow == VerticalWrapMode::Truncate, c, m,
                          mvp);
            return;
        }
        if (auto* raw = dynamic_cast<RawImage*>(&g)) {
            use(texture(raw->texture), 0, mvp);
            glm::vec2 uv0(raw->uvRect.x, raw->uvRect.y), uv1(raw->uvRect.xMax(), raw->uvRect.yMax());
            quad(m, {r.x, r.y}, {r.xMax(), r.yMax()}, uv0, uv1, c);
            return;
        }
        if (auto* img = dynamic_cast<Image*>(&g)) {
            std::shared_ptr<Texture2D> tex = img->sprite ? img->sprite->texture : nullptr;
            glm::vec2 uv0(0, 0), uv1(1, 1);
            if (img->sprite) {
                uv0 = img->sprite->textureUv({0, 0});
                uv1 = img->sprite->textureUv({1, 1});
                if (img->preserveAspect && img->sprite->rect.height > 0 && r.height > 0) {
                    float sa = img->sprite->rect.width / img->sprite->rect.height, ra = r.width / r.height;
                    glm::vec2 cen = r.center();
                    if (sa > ra)
                        r.height = r.width / sa;
                    else
                        r.width = r.height * sa;
                    r.x = cen.x - r.width * 0.5f;
                    r.y = cen.y - r.height * 0.5f;
                }
            }
            use(texture(tex), 0, mvp);
            if (img->type == Image::Type::Filled)
                drawFilled(*img, m, r, uv0, uv1, c);
            else
                quad(m, {r.x, r.y}, {r.xMax(), r.yMax()}, uv0, uv1, c);
        }
    }

    // Masks over a graphic (its own and its parents' up to the canvas), outermost first.
    std::vector<const RectTransform*> masksOver(const Graphic& g, const SceneObject& canvasRoot) {
        std::vector<const RectTransform*> out;
        for (const SceneObject* o = &g.sceneObject(); o; o = o->parent()) {
            auto* mask = o->getComponent<Mask>();
            if (mask && mask->isActiveAndEnabled() && o->rectTransform()) out.push_back(o->rectTransform());
            if (o == &canvasRoot) break;
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

    void setStencil(const std::vector<const RectTransform*>& masks, const glm::mat4& mvp) {
        if (masks == stencilMasks) return;
        flush();
        stencilMasks = masks;
        if (masks.empty()) {
            glDisable(GL_STENCIL_TEST);
            return;
        }
        glEnable(GL_STENCIL_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        GLboolean depthWrite = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        glDepthMask(GL_FALSE);
        for (std::size_t i = 0; i < masks.size(); ++i) {
            glStencilFunc(GL_EQUAL, static_cast<GLint>(i), 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            use(whiteTex, 0, mvp);
            Rect r = masks[i]->rect();
            quad(masks[i]->localToWorldMatrix(), {r.x, r.y}, {r.xMax(), r.yMax()}, {0, 0}, {1, 1},
                 Color(1.0f));
            flush();
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(depthWrite);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(masks.size()), 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    void drawCanvas(Canvas& canvas, const glm::mat4& mvp) {
        for (const auto& e : canvas.drawOrder()) {
            Graphic* g = e.graphic.get();
            if (!g || !g->isActiveAndEnabled()) continue;
            setStencil(masksOver(*g, canvas.sceneObject()), mvp);
            drawGraphic(*g, mvp);
        }
        setStencil({}, mvp);
        flush();
    }

    void drawScene(Camera& cam, const View& v) {
        int mask = cam.cullingMask;
        auto visible = [&](const Component& c) { return ((mask >> c.sceneObject().layer()) & 1) != 0; };
        glm::mat4 vp = v.proj * v.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE); // meshes come in either winding
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        beginMeshPass(v, mask);
        struct Item {
            float distance;
            int kind;
            Component* c;
        };
        std::vector<Item> later;
        for (MeshRenderer* r : meshRenderers) {
            if (!visible(*r)) continue;
            auto mat = r->sharedMaterial();
            if (isTransparent(mat.get()))
                later.push_back({glm::length(r->transform().position() - v.eye), 0, r});
            else
                drawMesh(*r, v);
        }
        auto dist = [&](Component& c) { return glm::length(c.transform().position() - v.eye); };
        for (SpriteRenderer* s : sprites)
            if (visible(*s)) later.push_back({dist(*s), 1, s});
        for (LineRenderer* l : lines)
            if (visible(*l)) later.push_back({dist(*l), 2, l});
        for (ParticleSystem* p : particles)
            if (visible(*p)) later.push_back({dist(*p), 3, p});
        for (TextMesh* t : textMeshes)
            if (visible(*t)) later.push_back({dist(*t), 4, t});
        for (Canvas* c : Canvas::rootCanvases(world)) {
            bool drawnHere = c->renderMode == RenderMode::WorldSpace ||
                             (c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera.get() == &cam);
            if (drawnHere && visible(*c)) later.push_back({dist(*c), 5, c});
        }
        // Blended things far to near, without writing depth.
        std::stable_sort(later.begin(), later.end(),
                         [](const Item& a, const Item& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Item& it : later) {
            switch (it.kind) {
            case 0:
                flush();
                beginMeshPass(v, mask);
                drawMesh(*static_cast<MeshRenderer*>(it.c), v);
                break;
            case 1:
                drawSprite(*static_cast<SpriteRenderer*>(it.c), vp);
                break;
            case 2:
                drawLine(*static_cast<LineRenderer*>(it.c), vp, v.eye);
                break;
            case 3:
                drawParticles(*static_cast<ParticleSystem*>(it.c), vp, v);
                break;
            case 4:
                drawTextMesh(*static_cast<TextMesh*>(it.c), vp);
                break;
            case 5:
                flush();
                drawCanvas(*static_cast<Canvas*>(it.c), vp);
                break;
            }
        }
        flush();
        glDepthMask(GL_TRUE);
    }

    void drawOverlays(int W, int H) {
        glm::mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(W), 0.0f, static_cast<float>(H), -1000.0f, 1000.0f);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (ScreenOverlay* o : overlays) {
            float a = std::clamp(o->intensity, 0.0f, 1.0f) * o->color.w;
            if (a <= 0) continue;
            Color c(glm::vec3(o->color), a);
            flush();
            int mode = o->kind == ScreenOverlayKind::Vignette ? 2 : 0;
            use(whiteTex, mode, ortho);
            glUseProgram(flatProgram);
            glUniform1f(glGetUniformLocation(flatProgram, "uSmooth"), o->smoothness);
            quad(glm::mat4(1.0f), {0, 0}, {W, H}, {0, 0}, {1, 1}, c);
            flush();
        }
        std::vector<Canvas*> roots;
        for (Canvas* c : Canvas::rootCanvases(world))
            if (c->renderMode == RenderMode::ScreenSpaceOverlay ||
                (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera))
                roots.push_back(c);
        std::stable_sort(roots.begin(), roots.end(),
                         [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        for (Canvas* c : roots)
            drawCanvas(*c, ortho);
    }

    void clearView(const Camera& cam, const View& v) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, v.w, v.h);
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void render() {
        context->makeCurrent();
        Screen& screen = Screen::of(world);
        int W = std::max(1, screen.width), H = std::max(1, screen.height);
        ensureFramebuffer(W, H);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        dropExpired();
        Canvas::updateAllLayouts(world);
        uploadVideos();
        collect();

        bool stereo = isStereoPlatform(world.platform());
        std::vector<Camera*> cams;
        for (Camera* c : Camera::allCameras(world))
            if (c->isActiveAndEnabled()) cams.push_back(c);
        std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        viewCount = 1;
        for (Camera* cam : cams) {
            auto views = viewsFor(*cam, W, H, stereo);
            viewCount = std::max(viewCount, static_cast<int>(views.size()));
            for (const View& v : views) {
                if (v.w <= 0 || v.h <= 0) continue;
                glViewport(v.x, v.y, v.w, v.h);
                clearView(*cam, v);
                drawScene(*cam, v);
            }
        }
        // Overlays go over each eye's half on stereo platforms.
        int eyes = stereo ? 2 : 1;
        viewCount = std::max(viewCount, eyes);
        for (int e = 0; e < eyes; ++e) {
            int x0 = e * W / eyes, x1 = (e + 1) * W / eyes;
            glViewport(x0, 0, x1 - x0, H);
            drawOverlays(W, H);
        }
        glViewport(0, 0, W, H);
        glFinish();
        if (context->isWindow()) present(W, H);
    }

    void present(int W, int H) {
        int dw = context->drawableWidth(), dh = context->drawableHeight();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, W, H, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        context->present();
    }

    std::vector<std::uint8_t> readPixels() {
        std::vector<std::uint8_t> out;
        if (!fbo) return out;
        context->makeCurrent();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(fbWidth) * fbHeight * 4);
        glReadPixels(0, 0, fbWidth, fbHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        // GL rows start at the bottom; images start at the top.
        out.resize(raw.size());
        std::size_t row = static_cast<std::size_t>(fbWidth) * 4;
        for (int y = 0; y < fbHeight; ++y)
            std::memcpy(&out[static_cast<std::size_t>(y) * row],
                        &raw[static_cast<std::size_t>(fbHeight - 1 - y) * row], row);
        return out;
    }
};

Renderer::Renderer(World& world, std::unique_ptr<GlContext> context)
    : impl_(std::make_unique<Impl>(world, std::move(context))) {
    impl_->init();
}

Renderer::~Renderer() = default;

Renderer* Renderer::installOffscreen(World& world, std::string& error) {
    auto ctx = createOffscreenContext(error);
    if (!ctx) return nullptr;
    auto r = std::make_unique<Renderer>(world, std::move(ctx));
    if (!r->impl_->error.empty()) {
        error = r->impl_->error;
        return nullptr;
    }
    return &world.setService(std::move(r));
}

Renderer& Renderer::install(World& world, std::unique_ptr<GlContext> context) {
    auto r = std::make_unique<Renderer>(world, std::move(context));
    if (!r->impl_->error.empty()) world.log().error("Renderer: " + r->impl_->error);
    return world.setService(std::move(r));
}

bool Renderer::isStereoPlatform(std::string_view id) {
    static const char* const kStereo[] = {"Rift", "Quest", "Go", "SteamVR", "Cardboard", "iOS"};
    for (const char* s : kStereo)
        if (id == s) return true;
    return false;
}

void Renderer::render() {
    impl_->render();
}
int Renderer::lastViewCount() const {
    return impl_->viewCount;
}
int Renderer::lastWidth() const {
    return impl_->fbWidth;
}
int Renderer::lastHeight() const {
    return impl_->fbHeight;
}
std::vector<std::uint8_t> Renderer::readPixels() const {
    return impl_->readPixels();
}
GlContext& Renderer::context() {
    return *impl_->context;
}

void Renderer::onRender(World&) {
    if (drawEveryFrame) impl_->render();
}

bool Renderer::writePng(const std::filesystem::path& file, std::string& error) const {
    auto pixels = impl_->readPixels();
    if (pixels.empty()) {
        error = "nothing has been rendered";
        return false;
    }
    std::string bytes;
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &bytes, impl_->fbWidth, impl_->fbHeight, 4, pixels.data(),
                                impl_->fbWidth * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    return atomicWrite(file, bytes, &error);
}

} // namespace engine::gl
