/*
 * Carries out a component's side of its lifecycle: enabling, routines, delayed calls and fault
 * reports. Most of the work is handed to the world reached through the owning object, so a
 * component needs that object before those calls are used. Delayed calls by name go through the
 * type registry, which turns the name into a callable operation.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::name() const { return object_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_; }

// Setting the current value again does nothing. Before awake, or once destroyed, the flag is
// stored but the world is not told.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || destroyed_ || !awoken_) return;
    // Under an inactive object, enabling stops at the stored flag, while disabling still reaches
    // the world.
    if (on && object_->activeInHierarchy())
        world().enableComponent(*this);
    else if (!on)
        world().disableComponent(*this);
}

// The bit starts set, and the first call that lands here clears it; an override that does not call
// the base keeps its bit.
void Component::update() {
    hooks_ &= ~kUpdate;
}
void Component::lateUpdate() {
    hooks_ &= ~kLateUpdate;
}
void Component::fixedUpdate() {
    hooks_ &= ~kFixedUpdate;
}

RoutineHandle Component::startRoutine(Routine routine) { return world().routines().start(*this, std::move(routine)); }

void Component::stopRoutine(RoutineHandle& handle) {
    handle.stop();
    handle.reset();
}

void Component::stopAllRoutines() { world().routines().stopAll(*this); }

// The list holds weak references, so finished entries may linger; expired or ended ones are
// skipped, not removed.
std::size_t Component::runningRoutineCount() const {
    std::size_t n = 0;
    for (auto& w : routines_)
        if (auto s = w.lock())
            if (!s->ended()) ++n;
    return n;
}

void Component::invoke(const std::string& operation, float delay) { invokeRepeating(operation, delay, 0.0f); }

void Component::invokeRepeating(const std::string& operation, float delay, float repeatRate) {
    const TypeInfo* t = typeInfo();
    Component* self = this;
    // The operation is looked up again when the call fires, and nothing happens if it is not found
    // then.
    auto fn = [self, t, operation]() {
        if (!t) return;
        void* obj = t->fromComponent ? t->fromComponent(self) : nullptr;
        auto op = obj ? TypeRegistry::instance().findOperation(*t, obj, operation, 0) : TypeRegistry::OperationRef{};
        if (op) op.op->call(op.object, std::any());
    };
    // An unknown name is logged now and nothing is scheduled.
    if (!t || !TypeRegistry::instance().findOperation(*t, operation, 0)) {
        world().log().error("Trying to Invoke method: " + (t ? t->name : std::string("?")) + "." + operation +
                            " couldn't be called.");
        return;
    }
    world().routines().invoke(*this, operation, fn, delay, repeatRate);
}

// Here the name is a label for cancelInvoke and isInvoking, not an operation to look up.
void Component::invoke(std::function<void()> fn, float delay, const std::string& name) {
    world().routines().invoke(*this, name, std::move(fn), delay, 0.0f);
}

void Component::cancelInvoke(const std::string& operation) { world().routines().cancelInvoke(*this, operation); }

bool Component::isInvoking(const std::string& operation) const { return world().routines().isInvoking(*this, operation); }

const TypeInfo* Component::typeInfo() const { return TypeRegistry::instance().of(*this); }

// Copies the current scene, object and component, so these must be set before the checks run.
void Validation::fail(const std::string& field, const std::string& why) {
    faults_.push_back(Fault{scene, object, component, field, why});
}

std::string Validation::describe(const Fault& f) {
    return "Scene '" + f.scene + "', object '" + f.object + "', component '" + f.component + "', field '" + f.field +
           "': " + f.why;
}

} // namespace engine
