/*
 * Makes the rendering types known to the type registry: data records, assets and components, each
 * under the name given here. It also installs loaders that turn an image path into a texture or a
 * sprite. Both loaders read through the data source, decode into a new Texture2D and report
 * failure by filling the error text and returning null.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/CoreTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/EnumNames.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Assets.h"

namespace engine {

// An explicit specialization has to be declared before anything that would instantiate EnumTraits
// for FogMode, so it stands ahead of the describe function that registers fogMode.
template <> struct EnumTraits<FogMode> {
    static constexpr bool writeNames = true;
    static const EnumNameList<FogMode>& names() {
        // Built once, on the first call; later calls return a reference to the same list.
        static const EnumNameList<FogMode> n{{"Linear", FogMode::Linear},
                                             {"Exponential", FogMode::Exponential},
                                             {"ExponentialSquared", FogMode::ExponentialSquared}};
        return n;
    }
};

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.field("fog", &RenderSettings::fog);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogMode", &RenderSettings::fogMode);
    t.field("fogDensity", &RenderSettings::fogDensity);
    t.field("fogStartDistance", &RenderSettings::fogStartDistance);
    t.field("fogEndDistance", &RenderSettings::fogEndDistance);
    t.field("ambientLight", &RenderSettings::ambientLight);
    t.field("ambientIntensity", &RenderSettings::ambientIntensity);
}

void registerRenderTypes() {
    // The core types go in first, ahead of the rendering types registered below.
    registerCoreTypes();
    registerRecord<Texture2D>("Texture2D", TypeKind::Asset);
    registerRecord<Sprite>("Sprite", TypeKind::Asset);
    registerRecord<Mesh>("Mesh", TypeKind::Asset);
    registerRecord<Material>("Material", TypeKind::Asset);
    // Images named in scene data: {"asset": "textures/x.png"} as a texture or as a whole-image sprite.
    registerAssetLoader<Texture2D>(
        [](World&, const DataSource& src, const std::string& path, std::string& error) {
            auto bytes = src.read(path);
            auto tex = std::make_shared<Texture2D>();
            // The test short-circuits, so loadImage never sees missing bytes. The message then
            // tells the two failures apart: no bytes means a missing asset, bytes that fail to
            // decode mean a wrong format.
            if (!bytes || !tex->loadImage(*bytes)) {
                error = bytes ? "'" + path + "' is not a PNG or JPG image" : "missing asset '" + path + "'";
                return std::shared_ptr<void>();
            }
            tex->name = path;
            // The pointer loses its static type here but keeps the deleter for Texture2D, so the
            // last owner still destroys it correctly.
            return std::shared_ptr<void>(tex);
        });
    registerAssetLoader<Sprite>(
        [](World& w, const DataSource& src, const std::string& path, std::string& error) {
            auto bytes = src.read(path);
            auto tex = std::make_shared<Texture2D>();
            if (!bytes || !tex->loadImage(*bytes)) {
                error = bytes ? "'" + path + "' is not a PNG or JPG image" : "missing asset '" + path + "'";
                return std::shared_ptr<void>();
            }
            (void)w;
            // The name must be set before the sprite is made, because Sprite::create copies the
            // texture's name into the sprite.
            tex->name = path;
            return std::shared_ptr<void>(Sprite::create(tex));
        });
    registerRecord<RenderSettings>("RenderSettings");
    registerComponent<Camera>("Camera");
    registerComponent<Light>("Light");
    registerComponent<Renderer>("Renderer");
    registerComponent<MeshFilter>("MeshFilter");
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registerComponent<SpriteRenderer>("SpriteRenderer");
    registerComponent<LineRenderer>("LineRenderer");
    registerComponent<ParticleSystem>("ParticleSystem");
    registerComponent<ScreenOverlay>("ScreenOverlay");
}

} // namespace engine
