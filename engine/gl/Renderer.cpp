/*
 * Each frame is drawn into an offscreen framebuffer of the screen's size, which is then stretched
 * onto the window or read back as top-first RGBA. A draw refreshes caches, canvas layouts and
 * video textures, gathers the components, runs the cameras in depth order and finishes with the
 * overlays. Setup failures are kept in the private side's error string, which both install
 * functions check after construction. GL calls need the context current, so the entry points that
 * use GL make it current first.
 */
#include "engine/gl/Renderer.h"

#include "engine/gl/RendererImpl.h"
#include "engine/input/XRDevices.h"
#include "engine/io/Files.h"
#include "engine/render/Screen.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::gl {

// Stops at the first program that fails to build, leaving the reason in error; the GL names not
// yet created stay 0.
bool Renderer::Impl::init() {
    context->makeCurrent();
    meshProgram = buildMeshProgram(error);
    if (!error.empty()) return false;
    flatProgram = buildFlatProgram(error);
    if (!error.empty()) return false;
    glGenVertexArrays(1, &flatVao);
    glGenBuffers(1, &flatVbo);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    // Attributes 0, 1 and 2 are position, uv and colour. The VAO remembers them together with
    // flatVbo, so flush() only has to bind the VAO and refill the buffer.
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
            // Texel centres are mapped to -1..1, so alpha falls from the middle to the rim: texel
            // (15, 15) lies 0.044 from the centre and gets alpha 243, while corner (0, 0) lies
            // 1.37 away and is clamped to 0.
            float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f,
                  dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &dot[static_cast<std::size_t>(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255.0f);
        }
    particleTex = makeTexture(32, 32, dot.data(), GL_RGBA, true);
    // One byte of coverage per texel, starting at zero; glyph() fills it in as characters are
    // first drawn.
    std::vector<std::uint8_t> empty(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    atlasTex = makeTexture(kAtlasSize, kAtlasSize, empty.data(), GL_RED, true);
    return true;
}

// The context must still be alive and current while names are deleted; as a member it is destroyed
// only after this body. GL ignores the name 0, so a renderer whose init() failed halfway can be
// destroyed too.
Renderer::Impl::~Impl() {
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

void Renderer::Impl::render() {
    context->makeCurrent();
    Screen& screen = Screen::of(world);
    // A minimised or unset screen may report 0, and a framebuffer needs at least one pixel each
    // way.
    int W = std::max(1, screen.width), H = std::max(1, screen.height);
    ensureFramebuffer(W, H);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Runs before any drawing, while no GpuMesh pointer or texture name from this frame is in use.
    dropExpired();
    Canvas::updateAllLayouts(world);
    uploadVideos();
    // The lists hold raw pointers, so components must not be destroyed between here and the end of
    // the frame.
    collect();

    // One view per eye while XR is enabled, else one full-window view.
    bool stereo = xrEnabled(world);
    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras(world))
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depth draws first and higher ones land on top; cameras of equal depth keep their
    // listed order.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    viewCount = 1;
    for (Camera* cam : cams) {
        auto views = viewsFor(*cam, W, H, stereo);
        // Holds the largest number of views of one camera, not the sum: two stereo cameras still
        // give 2, and no camera gives 1.
        viewCount = std::max(viewCount, static_cast<int>(views.size()));
        for (const View& v : views) {
            if (v.w <= 0 || v.h <= 0) continue;
            glViewport(v.x, v.y, v.w, v.h);
            clearView(*cam, v);
            drawScene(*cam, v);
        }
    }
    // Overlays go over each eye's half in stereo.
    int eyes = stereo ? 2 : 1;
    viewCount = std::max(viewCount, eyes);
    for (int e = 0; e < eyes; ++e) {
        // The end of one half is computed exactly as the start of the next, so an odd width leaves
        // no gap between them.
        int x0 = e * W / eyes, x1 = (e + 1) * W / eyes;
        glViewport(x0, 0, x1 - x0, H);
        drawOverlays(W, H);
    }
    glViewport(0, 0, W, H);
    glFinish();
    if (context->isWindow()) present(W, H);
}

// Scales the image to the drawable, for instance 1280x720 onto 2560x1440. Only colour is copied,
// since GL rejects linear filtering for depth and stencil. The renderer's own framebuffer is bound
// again afterwards.
void Renderer::Impl::present(int W, int H) {
    int dw = context->drawableWidth(), dh = context->drawableHeight();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, W, H, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    context->present();
}

std::vector<std::uint8_t> Renderer::Impl::readPixels() {
    std::vector<std::uint8_t> out;
    // Nothing has been rendered yet; writePng() recognises this by the empty result.
    if (!fbo) return out;
    context->makeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(fbWidth) * fbHeight * 4);
    glReadPixels(0, 0, fbWidth, fbHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows start at the bottom; images start at the top.
    out.resize(raw.size());
    std::size_t row = static_cast<std::size_t>(fbWidth) * 4;
    // With a height of 3, output row 0 is copied from GL row 2, row 1 from row 1 and row 2 from
    // row 0.
    for (int y = 0; y < fbHeight; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * row],
                    &raw[static_cast<std::size_t>(fbHeight - 1 - y) * row], row);
    return out;
}

Renderer::Renderer(World& world, std::unique_ptr<GlContext> context)
    : impl_(std::make_unique<Impl>(world, std::move(context))) {
    // The result is not needed here, because a failure also leaves its reason in impl_->error.
    impl_->init();
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the public header
// only declares.
Renderer::~Renderer() = default;

Renderer* Renderer::installOffscreen(World& world, std::string& error) {
    auto ctx = createOffscreenContext(error);
    if (!ctx) return nullptr;
    auto r = std::make_unique<Renderer>(world, std::move(ctx));
    // On failure the local renderer is destroyed before it is registered, so the world keeps no
    // half-built service.
    if (!r->impl_->error.empty()) {
        error = r->impl_->error;
        return nullptr;
    }
    return &world.setService(std::move(r));
}

// A reference cannot report failure, so a setup error goes to the world's log and the renderer is
// registered all the same.
Renderer& Renderer::install(World& world, std::unique_ptr<GlContext> context) {
    auto r = std::make_unique<Renderer>(world, std::move(context));
    if (!r->impl_->error.empty()) world.log().error("Renderer: " + r->impl_->error);
    return world.setService(std::move(r));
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
    // stb may hand over the PNG in several pieces, so they are appended. The lambda captures
    // nothing, as it must convert to a plain C callback; the string travels through ctx.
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
