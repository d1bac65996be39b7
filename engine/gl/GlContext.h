#pragma once
// An OpenGL 3.3 core context the renderer draws with: offscreen through EGL (no display needed) or
// a window's (see Window.h). No GL or EGL types leak out of this header.
#include <memory>
#include <string>

namespace engine::gl {

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual void makeCurrent() = 0;
    // Shows the default framebuffer (windows); offscreen contexts have nothing to show.
    virtual void present() {}
    // Size of the default framebuffer in pixels; 0 offscreen.
    virtual int drawableWidth() const { return 0; }
    virtual int drawableHeight() const { return 0; }
    virtual bool isWindow() const { return false; }
    // GL_RENDERER of the context ("llvmpipe ..." on Mesa's software rasteriser).
    const std::string& rendererName() const { return renderer_; }

protected:
    std::string renderer_;
};

// A surfaceless EGL context on Mesa; nullptr with the reason when EGL or GL 3.3 core is missing.
std::unique_ptr<GlContext> createOffscreenContext(std::string& error);

} // namespace engine::gl
