#pragma once
// The OpenGL renderer of one world: cameras (with their projection and view overrides), lit and
// unlit meshes with the scene's lights and fog, sprites, lines, particle billboards, world and
// screen canvases with text from the UI fonts, screen overlays, and side-by-side views for the eyes
// while XR is enabled. It draws into its own framebuffer at the screen's size; a window shows that
// image and screenshots read it back.
#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gl {

class GlContext;

class Renderer : public WorldService {
public:
    Renderer(World& world, std::unique_ptr<GlContext> context);
    ~Renderer() override;

    // A renderer on a surfaceless EGL context; nullptr with the reason when GL is unavailable.
    static Renderer* installOffscreen(World& world, std::string& error);
    static Renderer& install(World& world, std::unique_ptr<GlContext> context);
    static Renderer* of(World& world) { return world.service<Renderer>(); }

    // Windowed runs draw in every frame's render pass; headless ones only when asked.
    bool drawEveryFrame = false;

    // Draws the world as it is now.
    void render();
    int lastViewCount() const;
    int lastWidth() const;
    int lastHeight() const;
    // The last frame: RGBA8, top row first.
    std::vector<std::uint8_t> readPixels() const;
    bool writePng(const std::filesystem::path& file, std::string& error) const;

    GlContext& context();
    void onRender(World& world) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::gl
