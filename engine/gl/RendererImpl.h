#pragma once
// The renderer's private side, shared by its source files: GPU copies of meshes, textures and glyphs,
// the flat batch, and the passes over the scene and the canvases. Only the renderer's files include it.
#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine::gl {

inline constexpr float kEyeSeparation = 0.064f; // metres between the eyes
inline constexpr int kMaxLights = 8;
inline constexpr int kAtlasSize = 2048;

// The two programs: lit and unlit meshes, and flat geometry (UI, sprites, lines, particles, overlays).
GLuint buildMeshProgram(std::string& error);
GLuint buildFlatProgram(std::string& error);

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

    bool init();
    ~Impl();

    GLuint makeTexture(int w, int h, const void* data, GLenum format, bool linear);
    void releaseMesh(GpuMesh& m);
    void releaseFramebuffer();
    void ensureFramebuffer(int w, int h);
    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh);
    GLuint texture(const std::shared_ptr<Texture2D>& tex);
    void dropExpired();
    const Glyph& glyph(const std::shared_ptr<Font>& font, int size, char32_t c);

    void flush();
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
    void quad(const glm::mat4& m, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const Color& c);
    // Text laid out in a rectangle of local units (one font pixel each), drawn through m.
    void drawTextBlock(const std::shared_ptr<Font>& font, const std::u32string& text, int size,
                       const Rect& rect, glm::vec2 align, float lineSpacing, float wrapWidth, bool truncate,
                       const Color& color, const glm::mat4& m, const glm::mat4& mvp, int lineAlign = -1);

    void collect();
    // The player's picture becomes the texture of a RawImage or mesh renderer on its object.
    void uploadVideos();
    std::vector<View> viewsFor(Camera& cam, int W, int H, bool stereo);
    void setLights(int cullingMask);
    void drawMesh(MeshRenderer& r, const View& v);
    void beginMeshPass(const View& v, int cullingMask);
    void drawSprite(SpriteRenderer& s, const glm::mat4& vp);
    void drawLine(LineRenderer& l, const glm::mat4& vp, const glm::vec3& eye);
    void drawParticles(ParticleSystem& ps, const glm::mat4& vp, const View& v);
    void drawTextMesh(TextMesh& tm, const glm::mat4& vp);
    void drawScene(Camera& cam, const View& v);
    void clearView(const Camera& cam, const View& v);

    // Radial and linear fills of an image's rectangle.
    void drawFilled(const Image& img, const glm::mat4& m, const Rect& r, glm::vec2 uv0, glm::vec2 uv1,
                    const Color& c);
    void drawGraphic(Graphic& g, const glm::mat4& mvp);
    // Masks over a graphic (its own and its parents' up to the canvas), outermost first.
    std::vector<const RectTransform*> masksOver(const Graphic& g, const SceneObject& canvasRoot);
    void setStencil(const std::vector<const RectTransform*>& masks, const glm::mat4& mvp);
    void drawCanvas(Canvas& canvas, const glm::mat4& mvp);
    void drawOverlays(int W, int H);

    void render();
    void present(int W, int H);
    std::vector<std::uint8_t> readPixels();
};

} // namespace engine::gl
