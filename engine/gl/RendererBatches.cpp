/*
 * Flat geometry is gathered as triangles on the CPU and sent to GL in one draw for each run of
 * equal texture, mode and matrix. use() flushes when one of these changes, quad() and tri()
 * append, and text is laid out line by line into quads over the glyph atlas. Blending, depth and
 * stencil state are not part of the batch: they apply as they stand at the flush, so callers must
 * flush before changing them.
 */
#include "engine/gl/RendererImpl.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace engine::gl {

void Renderer::Impl::flush() {
    if (batch.empty()) return;
    glUseProgram(flatProgram);
    glUniformMatrix4fv(glGetUniformLocation(flatProgram, "uMvp"), 1, GL_FALSE, glm::value_ptr(batchMvp));
    glUniform1i(glGetUniformLocation(flatProgram, "uMode"), batchMode);
    glUniform1i(glGetUniformLocation(flatProgram, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    // Geometry without a texture samples the 1x1 white one.
    glBindTexture(GL_TEXTURE_2D, batchTex ? batchTex : whiteTex);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    // The whole buffer is replaced on each flush, so the driver can hand out new storage instead
    // of waiting for earlier draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(FlatVertex)), batch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    glBindVertexArray(0);
    // Texture, mode and matrix stay set, so the next use() with the same values simply goes on
    // filling the batch.
    batch.clear();
}

// A quad from four corners given counter-clockwise from the lower left.
void Renderer::Impl::quad(const glm::mat4& m, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
                          const Color& c) {
    // Applying m here lets quads with different transforms share one batch. The resulting w is
    // dropped, so m must be affine.
    auto v = [&](float x, float y, float u, float vv) {
        return FlatVertex{glm::vec3(m * glm::vec4(x, y, 0, 1)), {u, vv}, c};
    };
    FlatVertex a = v(p0.x, p0.y, uv0.x, uv0.y), b = v(p1.x, p0.y, uv1.x, uv0.y),
               d = v(p1.x, p1.y, uv1.x, uv1.y), e = v(p0.x, p1.y, uv0.x, uv1.y);
    tri(a, b, d);
    tri(a, d, e);
}

// Text laid out in a rectangle of local units (one font pixel each), drawn through m.
void Renderer::Impl::drawTextBlock(const std::shared_ptr<Font>& font, const std::u32string& text, int size,
                                   const Rect& rect, glm::vec2 align, float lineSpacing, float wrapWidth,
                                   bool truncate, const Color& color, const glm::mat4& m,
                                   const glm::mat4& mvp, int lineAlign) {
    if (!font || text.empty() || size <= 0) return;
    use(atlasTex, 1, mvp);
    auto lines = font->breakLines(text, size, wrapWidth);
    const Font::SizeMetrics& met = font->metrics(size);
    float lineH = met.lineHeight * lineSpacing;
    float blockH = static_cast<float>(lines.size()) * lineH;
    // y points up: align.y 0 puts the block at the top, 1 at the bottom. In a rectangle from 0 to
    // 100 with a block of 40 and align.y 0.5, top is 70 and the text spans 70 to 30.
    float top = rect.yMax() - align.y * (rect.height - blockH);
    // A negative lineAlign follows the block's alignment; 0, 1 and 2 become left, centre and right
    // as 0, 0.5 and 1.
    float lineAx = lineAlign < 0 ? align.x : static_cast<float>(lineAlign) * 0.5f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Stops at the first line whose bottom falls more than half a unit below the rectangle,
        // but the first line is drawn however small the rectangle is.
        if (truncate && top - static_cast<float>(i + 1) * lineH < rect.y - 0.5f && i > 0) break;
        float baseline = top - met.ascender - static_cast<float>(i) * lineH;
        float x = rect.x + lineAx * (rect.width - lines[i].width);
        char32_t prev = 0;
        for (std::size_t k = lines[i].begin; k < lines[i].end && k < text.size(); ++k) {
            char32_t c = text[k];
            if (prev) x += font->kerning(prev, c, size);
            // This call can flush the batch and restart the atlas. Quads already added were drawn
            // with their old coordinates, and the reference must not be kept past the next glyph()
            // call.
            const Glyph& g = glyph(font, size, c);
            if (g.width > 0 && g.height > 0) {
                // bearingY runs from the baseline up to the bitmap's top: with bearingY 10 and
                // height 13 the quad starts 3 below the baseline.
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

} // namespace engine::gl
