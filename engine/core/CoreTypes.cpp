/*
 * Fills the type registry with the gradient records, the base component and the scene object, so
 * that scene data can name them and call their operations. Each hand-built entry is added first,
 * then a builder attaches operations to the stored entry.
 */
#include "engine/core/CoreTypes.h"

#include "engine/core/Gradient.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Scene data names the base behaviour "Behaviour"; its one operation turns a component on or off.
struct BehaviourDescriber {
    static void describe(TypeBuilder<Component>& t) {
        t.op1<bool>("enabled", [](Component& c, bool on) { c.setEnabled(on); });
    }
};
} // namespace

void registerCoreTypes() {
    auto& reg = TypeRegistry::instance();
    // The component entry stands for the whole set: if it is found, nothing is registered again.
    if (reg.find<Component>()) return;
    registerRecord<GradientColorKey>("GradientColorKey");
    registerRecord<GradientAlphaKey>("GradientAlphaKey");
    registerRecord<Gradient>("Gradient");
    TypeInfo info;
    info.name = "Behaviour";
    info.type = std::type_index(typeid(Component));
    info.kind = TypeKind::Component;
    info.fromComponent = [](Component* c) -> void* { return c; };
    // Every component derives from this base, so the test holds for any of them.
    info.isInstance = [](const Component*) { return true; };
    TypeInfo& added = reg.add(std::move(info));
    TypeBuilder<Component> b(added);
    BehaviourDescriber::describe(b);
    // Bound to the setter rather than the field, so a write also runs the enable or disable step.
    b.property<bool>("enabled", &Component::enabled, &Component::setEnabled);

    // Operations scene events call on objects themselves.
    TypeInfo obj;
    obj.name = "SceneObject";
    obj.type = std::type_index(typeid(SceneObject));
    obj.kind = TypeKind::Record;
    TypeInfo& objAdded = reg.add(std::move(obj));
    TypeBuilder<SceneObject> ob(objAdded);
    ob.op1<bool>("SetActive", [](SceneObject& o, bool on) { o.setActive(on); });
    ob.op0("Destroy", [](SceneObject& o) { o.world().destroy(o); });
}

} // namespace engine
