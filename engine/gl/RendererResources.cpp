/*
 * GPU copies of meshes, textures and glyphs are made on first use, found again by the source
 * object's address and freed once the source is gone. Because an address can be reused by a new
 * object, mesh and texture entries also hold a weak pointer that is compared before a copy is
 * trusted, and glyph entries keep their font alive instead. The framebuffer that frames are drawn
 * into is managed here too. Everything expects the renderer's context to be current.
 */
#include "engine/gl/RendererImpl.h"

#include <algorithm>

namespace engine::gl {

// Leaves the new texture bound to the active unit; the caller owns the returned name.
GLuint Renderer::Impl::makeTexture(int w, int h, const void* data, GLenum format, bool linear) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel row of 13 bytes
    // would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE,
                 data);
    // No mipmaps are uploaded, and GL's default minifying filter would need them, so the filter
    // has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// The names in m are not reset, so the caller must overwrite or erase the entry afterwards.
void Renderer::Impl::releaseMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
}

void Renderer::Impl::releaseFramebuffer() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    // Zero marks the framebuffer as absent for ensureFramebuffer() and readPixels().
    fbo = colorRb = depthRb = 0;
}

void Renderer::Impl::ensureFramebuffer(int w, int h) {
    // Called each frame, so storage is rebuilt only when the size changes.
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
    // Depth serves the scene and stencil serves the UI masks; both share one packed buffer.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    fbWidth = w;
    fbHeight = h;
}

// Returns null when there is nothing to draw. The pointer goes into the map's own entry and stays
// valid, even when the map grows, until that entry is erased.
GpuMesh* Renderer::Impl::gpuMesh(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) return nullptr;
    GpuMesh& g = meshes[mesh.get()];
    // A new entry has an empty weak pointer and so counts as expired. The lock() comparison
    // catches another mesh living at a freed address, and the counts catch a mesh that grew or
    // shrank.
    bool stale = g.source.expired() || g.source.lock() != mesh || g.vertexCount != mesh->vertices.size() ||
                 g.triangleCount != mesh->triangles.size();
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
        // Attribute arrays may be shorter than the vertex array; the gaps become an upward normal,
        // uv (0, 0) and white.
        glm::vec3 nn = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < m.uv.size() ? m.uv[i] : glm::vec2(0.0f);
        Color c = i < m.colors.size() ? m.colors[i] : Color(1.0f);
        data.insert(data.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z, uv.x,
                                 uv.y, c.x, c.y, c.z, c.w});
    }
    std::vector<GLuint> idx;
    idx.reserve(m.triangles.size());
    // An index outside the vertices becomes 0, so the GPU never reads past the buffer: with 4
    // vertices, 7 and -1 both turn into 0. The index count stays the same.
    for (int t : m.triangles)
        idx.push_back(t >= 0 && static_cast<std::size_t>(t) < n ? static_cast<GLuint>(t) : 0u);
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The index buffer binding is stored in the VAO, so it must be bound while the VAO is, and the
    // VAO is unbound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[] = {3, 3, 2, 4};
    std::size_t off = 0;
    // Offsets run 0, 3, 6 and 8 floats within a vertex of 12 floats, or 48 bytes.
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

// Returns a name owned by the cache, uploading only when the texture is new or its version has
// changed. A missing or empty texture, or one with too few bytes for its size, gives the shared
// white texture, so callers must not delete the result.
GLuint Renderer::Impl::texture(const std::shared_ptr<Texture2D>& tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0 ||
        tex->pixels().size() < static_cast<std::size_t>(tex->width()) * tex->height() * 4)
        return whiteTex;
    GpuTexture& g = textures[tex.get()];
    if (g.id && !g.source.expired() && g.source.lock() == tex && g.version == tex->version()) return g.id;
    // The address now belongs to another texture, so the old copy goes and a fresh one is created
    // below.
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
        // Equal size overwrites the existing storage, which suits video frames; another size
        // allocates it anew under the same name.
        if (w == tex->width() && h == tex->height())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, tex->pixels().data());
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    // makeTexture() always clamps, so repeating has to be set after it.
    GLint wrap = tex->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
}

// Frees the GPU side of objects whose last owner has let go. erase() returns the next iterator, so
// the loops advance only when they keep an entry.
void Renderer::Impl::dropExpired() {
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

// Glyphs are packed left to right in rows, each row as tall as its tallest glyph. The returned
// reference lasts until a later call restarts the atlas and clears the map.
const Glyph& Renderer::Impl::glyph(const std::shared_ptr<Font>& font, int size, char32_t c) {
    auto key = std::make_tuple(font.get(), size, c);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    // The key holds only the font's address, so the font must stay alive or another could take
    // that address and inherit its glyphs.
    if (std::find(atlasFonts.begin(), atlasFonts.end(), font) == atlasFonts.end()) atlasFonts.push_back(font);
    Font::GlyphBitmap b = font->glyphBitmap(c, size);
    Glyph g;
    g.width = b.width;
    g.height = b.height;
    g.bearingX = b.bearingX;
    g.bearingY = b.bearingY;
    g.advance = b.advance;
    // Blank characters such as a space take no atlas room but are still cached with their metrics.
    if (b.width > 0 && b.height > 0 && b.width < kAtlasSize && b.height < kAtlasSize) {
        // A glyph 10 wide at atlasX 2040 would need 2051 of 2048 columns, so it starts a new row;
        // if the tallest glyph above was 30, that row begins 31 lower.
        if (atlasX + b.width + 1 > kAtlasSize) {
            atlasX = 0;
            atlasY += atlasRow + 1;
            atlasRow = 0;
        }
        if (atlasY + b.height + 1 > kAtlasSize) {
            // Full: start over; glyphs already batched this frame are flushed first.
            flush();
            // Every cached position is about to be overwritten, so all entries go and characters
            // are rasterised again when next needed.
            glyphs.clear();
            atlasX = atlasY = atlasRow = 0;
        }
        // Must come after the possible flush(), which binds the batch's texture.
        glBindTexture(GL_TEXTURE_2D, atlasTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, atlasX, atlasY, b.width, b.height, GL_RED, GL_UNSIGNED_BYTE,
                        b.coverage.data());
        // Bitmap rows are top first, so the top edge is at the lower v.
        g.u0 = static_cast<float>(atlasX) / kAtlasSize;
        g.u1 = static_cast<float>(atlasX + b.width) / kAtlasSize;
        g.v0 = static_cast<float>(atlasY) / kAtlasSize;
        g.v1 = static_cast<float>(atlasY + b.height) / kAtlasSize;
        // The one-texel gap keeps linear filtering from picking up the neighbouring glyph.
        atlasX += b.width + 1;
        atlasRow = std::max(atlasRow, b.height);
    }
    return glyphs.emplace(key, g).first->second;
}

} // namespace engine::gl
