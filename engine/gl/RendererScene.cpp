/*
 * Components are sorted into per-frame lists, and each camera view is then drawn in two passes:
 * opaque meshes first with depth writes, then everything blended, from far to near. Meshes go
 * straight to GL with the mesh program, while sprites, lines, particles and text are turned into
 * triangles for the flat batch. Because the two use different programs and order matters, the
 * batch is flushed before a blended mesh or a canvas, and the mesh program is set up again after
 * it. Video pictures are copied into textures before the lists are built.
 */
#include "engine/gl/RendererImpl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

// The unsigned char parameter matters: passing a negative char to std::tolower is undefined.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}

// Decides by parts of the name, ignoring case: "Sprites/Default" is unlit, while "Standard"
// matches nothing and is lit.
bool isLitShader(const std::string& shader) {
    std::string s = lower(shader);
    return !(contains(s, "unlit") || contains(s, "ui/") || contains(s, "sprites") ||
             contains(s, "particles") || contains(s, "skybox") || contains(s, "gui"));
}

// The built-in shader of hand-held controller models: its opacity is the x of "_GvrControllerAlpha".
bool isControllerShader(const Material* m) {
    return m && m->shader == "Controller";
}

// Decides which pass a mesh joins. Queue, shader name or a _Color alpha below 0.999 makes it
// blended; the margin lets an alpha that is only a rounding error below 1 stay opaque. Controller
// models always blend, since their opacity is held outside _Color.
bool isTransparent(const Material* m) {
    if (!m) return false;
    std::string s = lower(m->shader);
    if (m->renderQueue >= 3000 || contains(s, "transparent") || contains(s, "fade") ||
        contains(s, "particles") || contains(s, "sprites") || contains(s, "ui/") || isControllerShader(m))
        return true;
    auto it = m->colors().find("_Color");
    return it != m->colors().end() && it->second.w < 0.999f;
}

// The renderer's property block wins over its material for the values it holds.
bool isTransparent(const MeshRenderer& r) {
    const MaterialPropertyBlock& block = r.propertyBlock();
    // The name is looked up once and the id kept for later calls.
    static const int colorId = MaterialPropertyBlock::propertyToId("_Color");
    if (block.hasColor(colorId) && block.getColor(colorId).w < 0.999f) return true;
    return isTransparent(r.sharedMaterial().get());
}

// The property block's _Color comes first, then the material's _Color, then its _TintColor, then
// white; a mesh without a material is light grey. Controller opacity multiplies on top, so alpha
// 0.8 with opacity 0.5 gives 0.4.
Color meshColor(const MeshRenderer& r) {
    const Material* mat = r.sharedMaterial().get();
    const MaterialPropertyBlock& block = r.propertyBlock();
    static const int colorId = MaterialPropertyBlock::propertyToId("_Color");
    static const int alphaId = MaterialPropertyBlock::propertyToId("_GvrControllerAlpha");
    Color color = !mat ? Color(0.8f, 0.8f, 0.8f, 1.0f)
                  : mat->colors().count("_Color")
                      ? mat->color()
                      : (mat->colors().count("_TintColor") ? mat->getColor("_TintColor") : Color(1.0f));
    if (block.hasColor(colorId)) color = block.getColor(colorId);
    if (isControllerShader(mat)) {
        const float alpha = block.hasVector(alphaId) ? block.getVector(alphaId).x
                            : mat->vectors().count("_GvrControllerAlpha")
                                ? mat->getVector("_GvrControllerAlpha").x
                                : 1.0f;
        color.w *= alpha;
    }
    return color;
}

} // namespace

// Walks the world once per frame, so that each camera and eye can reuse the lists. A component
// joins at most one list, the first type that matches.
void Renderer::Impl::collect() {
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

// The player's picture becomes the texture of a RawImage or mesh renderer on its object, only when
// it is a new picture: a texture that code put there (a still) stays until the player shows the next.
// The renderer's own material is used as it is, so a shared material that code changes is the one shown.
void Renderer::Impl::uploadVideos() {
    for (VideoPlayer* vp : world.findAll<VideoPlayer>()) {
        const VideoFrame& f = vp->picture();
        // No picture yet, or a buffer too short for its size, which the copy below would read
        // past.
        if (f.width <= 0 || f.height <= 0 ||
            f.pixels.size() < static_cast<std::size_t>(f.width) * f.height * 4)
            continue;
        auto& tex = videoTextures[vp];
        if (!tex) {
            tex = std::make_shared<Texture2D>();
            tex->name = "video";
            tex->wrapMode = TextureWrapMode::Clamp;
        }
        // Versions are stored plus one because a missing entry reads as 0: a first picture of
        // version 0 is compared as 1, differs and is copied. Once stored, the same picture is
        // skipped.
        if (videoVersions[vp] == f.version + 1) continue;
        if (tex->width() != f.width || tex->height() != f.height) tex->resize(f.width, f.height);
        std::memcpy(tex->pixels().data(), f.pixels.data(), static_cast<std::size_t>(f.width) * f.height * 4);
        tex->apply();
        videoVersions[vp] = f.version + 1;
        SceneObject& o = vp->sceneObject();
        // The RawImage shares the texture, so later pictures written into it show up without
        // another upload path.
        if (auto* raw = o.getComponent<RawImage>()) raw->texture = tex;
        if (auto* mr = o.getComponent<MeshRenderer>())
            if (auto m = mr->sharedMaterial()) m->setMainTexture(tex);
    }
    // The maps are keyed by address. Dropping players that are no longer found keeps a new player
    // at the same address from inheriting the old version and skipping its first picture.
    for (auto it = videoTextures.begin(); it != videoTextures.end();) {
        auto all = world.findAll<VideoPlayer>(true);
        if (std::find(all.begin(), all.end(), it->first) == all.end()) {
            // The key is read from the iterator, so this must happen before the iterator is
            // erased.
            videoVersions.erase(it->first);
            it = videoTextures.erase(it);
        } else {
            ++it;
        }
    }
}

// Turns the camera's normalised rectangle into one pixel viewport, or in stereo into one in each
// half of the image. A view can come out with zero width or height; render() skips those.
std::vector<View> Renderer::Impl::viewsFor(Camera& cam, int W, int H, bool stereo) {
    std::vector<View> out;
    Rect r = cam.rect;
    glm::mat4 view = cam.worldToCameraMatrix();
    glm::mat4 proj = cam.projectionMatrix();
    glm::vec3 eye = cam.transform().position();
    int eyes = stereo && cam.stereoTargetEye != StereoTargetEye::None ? 2 : 1;
    for (int e = 0; e < eyes; ++e) {
        View v;
        // Clamping the edges rather than the size trims what lies outside: x -0.25 with width 1
        // becomes 0 to 0.75.
        float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
        float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
        float halfW = eyes == 2 ? 0.5f : 1.0f, base = eyes == 2 ? 0.5f * static_cast<float>(e) : 0.0f;
        // Both edges are rounded and the width is their difference, so neighbours meet exactly. At
        // W = 1001 in stereo, the left eye gets 0 to 501 and the right eye 501 to 1001.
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
            // Moving an eye to the left shifts the world to the right in view space, hence the
            // minus sign: the left eye moves the world by +0.032 and its position by -0.032 along
            // the camera's right.
            v.view = glm::translate(glm::mat4(1.0f), {-side * kEyeSeparation, 0, 0}) * view;
            v.eye = eye + cam.transform().right() * (side * kEyeSeparation);
            // Scales the whole clip-space x row. Half the width means half the aspect ratio, so
            // without this the picture would look squeezed.
            for (int c = 0; c < 4; ++c)
                v.proj[c][0] *= 2.0f;
        }
        out.push_back(v);
    }
    return out;
}

// Writes to the program in use, so it has to run after glUseProgram(meshProgram), as
// beginMeshPass() does.
void Renderer::Impl::setLights(int cullingMask) {
    RenderSettings& rs = RenderSettings::of(world);
    glm::vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights];
    int n = 0;
    for (Light* l : lights) {
        // The first eight lights that pass the mask win, in the order collect() found them; the
        // rest are ignored for this view.
        if (n >= kMaxLights) break;
        if (!((cullingMask >> l->sceneObject().layer()) & 1)) continue;
        const Transform& t = l->transform();
        // The type travels in the position's w: 1 for directional, 0 for spot and 2 for the
        // others.
        float type = l->type == LightType::Directional ? 1.0f : l->type == LightType::Spot ? 0.0f : 2.0f;
        if (l->type == LightType::Area) type = 2.0f;
        pos[n] = glm::vec4(t.position(), type);
        // The cone is sent as the cosine of its half angle, so a spotAngle of 60 gives cos 30,
        // about 0.866.
        dir[n] = glm::vec4(t.forward(), std::cos(glm::radians(l->spotAngle * 0.5f)));
        col[n] = glm::vec4(glm::vec3(l->color) * l->intensity, l->range);
        ++n;
    }
    GLuint p = meshProgram;
    glUniform1i(glGetUniformLocation(p, "uLightCount"), n);
    // With no lights the arrays hold uninitialised values, so they are not uploaded.
    if (n > 0) {
        glUniform4fv(glGetUniformLocation(p, "uLightPos"), n, glm::value_ptr(pos[0]));
        glUniform4fv(glGetUniformLocation(p, "uLightDir"), n, glm::value_ptr(dir[0]));
        glUniform4fv(glGetUniformLocation(p, "uLightColor"), n, glm::value_ptr(col[0]));
    }
    glm::vec3 amb = glm::vec3(rs.ambientLight) * rs.ambientIntensity;
    glUniform3fv(glGetUniformLocation(p, "uAmbient"), 1, glm::value_ptr(amb));
    // 0 stands for no fog, whatever mode is set.
    int fog = rs.fog ? static_cast<int>(rs.fogMode) : 0;
    glUniform1i(glGetUniformLocation(p, "uFogMode"), fog);
    glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(glm::vec3(rs.fogColor)));
    glUniform3f(glGetUniformLocation(p, "uFogParams"), rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
}

// Needs beginMeshPass() to have run since the last flush, because it sets only the uniforms that
// differ per mesh. An object without a mesh filter or with an empty mesh draws nothing.
void Renderer::Impl::drawMesh(MeshRenderer& r, const View& v) {
    auto* mf = r.sceneObject().getComponent<MeshFilter>();
    if (!mf) return;
    GpuMesh* g = gpuMesh(mf->sharedMesh);
    if (!g) return;
    std::shared_ptr<Material> mat = r.sharedMaterial();
    glm::mat4 model = r.transform().localToWorldMatrix();
    // A video sphere sits around the eye that looks at it, so a 360-degree picture has no parallax.
    if (mf->sharedMesh && mf->sharedMesh->centredOnView) model[3] = glm::vec4(v.eye, 1.0f);
    GLuint p = meshProgram;
    glUniformMatrix4fv(glGetUniformLocation(p, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
    // The inverse transpose keeps normals perpendicular to the surface when the model is scaled
    // unevenly; the model matrix itself would tilt them.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(glGetUniformLocation(p, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
    Color color = meshColor(r);
    glUniform4fv(glGetUniformLocation(p, "uColor"), 1, glm::value_ptr(color));
    std::shared_ptr<Texture2D> tex = mat ? mat->mainTexture() : nullptr;
    glActiveTexture(GL_TEXTURE0);
    // texture() may upload and bind on the active unit, so unit 0 is selected first.
    glBindTexture(GL_TEXTURE_2D, texture(tex));
    glUniform1i(glGetUniformLocation(p, "uHasTex"), tex ? 1 : 0);
    // x and y scale the texture coordinates and z and w offset them; without the entry they stay
    // unchanged.
    glm::vec4 st =
        mat && mat->vectors().count("_MainTex_ST") ? mat->getVector("_MainTex_ST") : glm::vec4(1, 1, 0, 0);
    glUniform2f(glGetUniformLocation(p, "uTexScale"), st.x, st.y);
    glUniform2f(glGetUniformLocation(p, "uTexOffset"), st.z, st.w);
    // A mesh without a material is lit, unless it is centred on the view.
    const bool unlit =
        (mat && !isLitShader(mat->shader)) || (mf->sharedMesh && mf->sharedMesh->centredOnView);
    glUniform1i(glGetUniformLocation(p, "uLit"), unlit ? 0 : 1);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

// Must be repeated after the flat program has been used, since flush() replaces the current
// program.
void Renderer::Impl::beginMeshPass(const View& v, int cullingMask) {
    glUseProgram(meshProgram);
    glm::mat4 vp = v.proj * v.view;
    glUniformMatrix4fv(glGetUniformLocation(meshProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(glGetUniformLocation(meshProgram, "uCamPos"), 1, glm::value_ptr(v.eye));
    glUniform1i(glGetUniformLocation(meshProgram, "uTex"), 0);
    setLights(cullingMask);
}

void Renderer::Impl::drawSprite(SpriteRenderer& s, const glm::mat4& vp) {
    if (!s.sprite) return;
    const Sprite& sp = *s.sprite;
    glm::vec2 size = sp.worldSize();
    // The pivot is a fraction of the size and lands on the object's origin: size (2, 1) with pivot
    // (0.5, 0) spans (-1, 0) to (1, 1).
    glm::vec2 p0 = -sp.pivot * size, p1 = p0 + size;
    glm::vec2 uv0 = sp.textureUv({0, 0}), uv1 = sp.textureUv({1, 1});
    // Swapping the texture coordinates mirrors the picture while the quad stays in place.
    if (s.flipX) std::swap(uv0.x, uv1.x);
    if (s.flipY) std::swap(uv0.y, uv1.y);
    Color c = s.color;
    if (auto m = s.sharedMaterial(); m && m->colors().count("_Color")) c *= m->color();
    use(texture(sp.texture), 0, vp);
    quad(s.transform().localToWorldMatrix(), p0, p1, uv0, uv1, c);
}

// Builds a flat ribbon, one quad per segment, each turned towards the eye. Width and colour are
// sampled by the distance covered along the line, not by point index.
void Renderer::Impl::drawLine(LineRenderer& l, const glm::mat4& vp, const glm::vec3& eye) {
    std::vector<glm::vec3> pts = l.worldPositions();
    // Repeating the first point adds the closing segment; two points already form the whole line.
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
        // A repeated point has no direction, and dividing by its length would spread NaNs.
        if (len < 1e-6f) continue;
        // Perpendicular to both the segment and the direction to the eye, so the ribbon shows its
        // full width. When the segment points straight at the eye the product vanishes and up is
        // used instead.
        glm::vec3 side = glm::cross(d / len, glm::normalize(eye - (a + b) * 0.5f));
        if (glm::length(side) < 1e-6f) side = glm::vec3(0, 1, 0);
        side = glm::normalize(side);
        // Segments of length 3 and 1 cover 0 to 0.75 and 0.75 to 1, so the texture stretches once
        // over the whole line.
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

void Renderer::Impl::drawParticles(ParticleSystem& ps, const glm::mat4& vp, const View& v) {
    if (ps.particles().empty()) return;
    GLuint tex = particleTex;
    Color tint(1.0f);
    // The engine:: prefix is needed, because plain Renderer here means the GL renderer.
    if (auto* r = ps.sceneObject().getComponent<engine::Renderer>(); r && r->sharedMaterial()) {
        auto m = r->sharedMaterial();
        if (m->mainTexture()) tex = texture(m->mainTexture());
        // _TintColor is doubled, so a mid grey of 0.5 leaves the particle's colour unchanged.
        if (m->colors().count("_TintColor"))
            tint = m->getColor("_TintColor") * 2.0f;
        else if (m->colors().count("_Color"))
            tint = m->color();
    }
    use(tex, 0, vp);
    // Billboards face the view: camera right and up in world space.
    glm::mat4 inv = glm::inverse(v.view);
    // The inverse view maps camera axes to world space; its first two columns are the camera's
    // right and up.
    glm::vec3 right = glm::vec3(inv[0]), up = glm::vec3(inv[1]);
    const Transform& t = ps.transform();
    for (const auto& p : ps.particles()) {
        // Particles simulated in local space follow the object, so only they go through its
        // transform.
        glm::vec3 c = ps.worldSpace ? p.position : t.transformPoint(p.position);
        glm::vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
        Color col = p.color * tint;
        FlatVertex a{c - rx - uy, {0, 0}, col}, b{c + rx - uy, {1, 0}, col}, d{c + rx + uy, {1, 1}, col},
            e{c - rx + uy, {0, 1}, col};
        tri(a, b, d);
        tri(a, d, e);
    }
}

void Renderer::Impl::drawTextMesh(TextMesh& tm, const glm::mat4& vp) {
    auto font = tm.usedFont();
    if (!font) return;
    int size = tm.usedFontSize();
    // The same stripped string is measured and drawn, so tags neither show nor widen the block.
    std::string shown = tm.richText ? stripRichText(tm.text) : tm.text;
    std::u32string text = utf8ToUtf32(shown);
    glm::vec2 sz = font->measure(shown, size, 0, tm.lineSpacing);
    glm::vec2 al = anchorAlignment(tm.anchor);
    // Places the block so that its anchor falls on the object's origin. With alignment (0.5, 0.5)
    // and a size of 100 by 20 it starts at (-50, -10); with al.y 0 it hangs below the origin.
    Rect r{-al.x * sz.x, -(1.0f - al.y) * sz.y, sz.x, sz.y};
    float unit = TextMesh::kPixelSize * tm.characterSize;
    // Layout is done in font pixels, and this scale brings them to the object's units.
    glm::mat4 m =
        tm.transform().localToWorldMatrix() * glm::scale(glm::mat4(1.0f), glm::vec3(unit, unit, unit));
    // The rectangle already fits the text, so no block alignment, wrapping or truncation is
    // wanted; only shorter lines shift, according to the mesh's own alignment.
    drawTextBlock(font, text, size, r, {0, 0}, tm.lineSpacing, 0, false, tm.color, m, vp,
                  static_cast<int>(tm.alignment));
}

void Renderer::Impl::drawScene(Camera& cam, const View& v) {
    int mask = cam.cullingMask;
    // Bit n of the mask stands for layer n, so layer 5 shows when bit 5 is set.
    auto visible = [&](const Component& c) { return ((mask >> c.sceneObject().layer()) & 1) != 0; };
    glm::mat4 vp = v.proj * v.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE); // meshes come in either winding
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    beginMeshPass(v, mask);
    // kind records the type behind the pointer, and the switch below casts on its word, so the two
    // must agree.
    struct Item {
        float distance;
        int kind;
        Component* c;
    };
    std::vector<Item> later;
    for (MeshRenderer* r : meshRenderers) {
        if (!visible(*r)) continue;
        // Opaque meshes are drawn at once and fill the depth buffer, which then hides blended
        // things behind them.
        if (isTransparent(*r))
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
        // A canvas in camera space is drawn only by its own camera, a world canvas by every camera
        // that sees its layer.
        bool drawnHere = c->renderMode == RenderMode::WorldSpace ||
                         (c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera.get() == &cam);
        if (drawnHere && visible(*c)) later.push_back({dist(*c), 5, c});
    }
    // Blended things far to near, without writing depth.
    std::stable_sort(later.begin(), later.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    // Alpha is blended with factor one so that the image stays opaque: alpha 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& it : later) {
        switch (it.kind) {
        case 0:
            // Farther quads may still wait in the batch and have to reach the screen before this
            // mesh.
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
            // Draws what lies behind the canvas before the canvas changes any GL state.
            flush();
            drawCanvas(*static_cast<Canvas*>(it.c), vp);
            break;
        }
    }
    // The last batch must go out while depth writes are still off.
    flush();
    // glClear obeys the depth mask, so leaving it off would keep the next frame's depth buffer
    // from being cleared.
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::clearView(const Camera& cam, const View& v) {
    // glClear ignores the viewport; the scissor confines it to this view, so other cameras' parts
    // of the image survive.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.w, v.h);
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
    // A skybox camera is cleared to its background colour, just like a solid one.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    // Keeps the colours of earlier cameras and lets this one draw over them regardless of their
    // depth.
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }
    // The scissor would also clip later clears and the copy to the window.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace engine::gl
