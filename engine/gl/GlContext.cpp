/*
 * Opens an offscreen desktop OpenGL 3.3 core context through EGL, with no window or surface behind
 * it. The factory checks the client extensions, then gets and initialises the display, binds the
 * API, creates the context and makes it current, in that order because the later EGL steps build
 * on the earlier ones. The wrapper object owns the handles from the start, so an early return
 * releases whatever exists by then.
 */
#include "engine/gl/GlContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

namespace engine::gl {

namespace {

class EglContext : public GlContext {
public:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    // Unbinds first, since EGL puts off destroying a context that is still current. A display
    // still at EGL_NO_DISPLAY means there is nothing to release.
    ~EglContext() override {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
    }
    void makeCurrent() override { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }
    // Reads from the current context, so it has to run after eglMakeCurrent; a null answer becomes
    // an empty name.
    void setRenderer() {
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        renderer_ = r ? r : "";
    }
};

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::size_t n = std::strlen(name);
    // A hit counts only between spaces or the ends of the list, so "EGL_EXT_platform_base" is not
    // found inside a longer name that starts with it. The p == list test comes first because p[-1]
    // would otherwise read before the string.
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

} // namespace

std::unique_ptr<GlContext> createOffscreenContext(std::string& error) {
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless missing; is libegl-mesa0 "
                "installed?)";
        return nullptr;
    }
    if (!hasExtension(clientExt, "EGL_EXT_platform_base")) {
        error = "EGL has no eglGetPlatformDisplayEXT (EGL_EXT_platform_base missing)";
        return nullptr;
    }
    auto ctx = std::make_unique<EglContext>();
    ctx->display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (ctx->display == EGL_NO_DISPLAY || !eglInitialize(ctx->display, &major, &minor)) {
        // Resetting the handle makes the destructor skip eglTerminate for a display that never
        // initialised.
        ctx->display = EGL_NO_DISPLAY;
        error = "EGL could not initialise the surfaceless display";
        return nullptr;
    }
    // EGL's default API is OpenGL ES, so desktop OpenGL must be bound before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL cannot bind the desktop OpenGL API";
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Surfaceless contexts need no config; take one when offered, else go without.
    if (!eglChooseConfig(ctx->display, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    ctx->context = eglCreateContext(ctx->display, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx->context == EGL_NO_CONTEXT) {
        error = "EGL could not create an OpenGL 3.3 core context";
        return nullptr;
    }
    if (!eglMakeCurrent(ctx->display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx->context)) {
        error = "EGL could not make the surfaceless context current";
        return nullptr;
    }
    ctx->setRenderer();
    return ctx;
}

} // namespace engine::gl
