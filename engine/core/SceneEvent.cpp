/*
 * Reads, runs, saves and copies the calls that scene data binds to an event. Reading resolves the
 * operation, its argument and the target up front, and keeps the operation name and argument as
 * written so that saving can put them back unchanged. Running then picks the receiver from the
 * target, adjusts its pointer to the type that declares the operation, and passes no argument, the
 * stored one or the raised value. A call that cannot be resolved does nothing when run.
 */
#include "engine/core/SceneEvent.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueTraits.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
constexpr const char* kRaised = "$raised";

// The object the operation runs on: the object itself for SceneObject operations, else the named
// component or the first component of the operation's type on the target object.
void* operationTarget(const SceneEventCall& call) {
    Object* t = call.target.get();
    if (!t || !call.type) return nullptr;
    // Object operations accept a component as target and run on the object it sits on.
    if (call.type->type == std::type_index(typeid(SceneObject))) {
        if (auto* o = dynamic_cast<SceneObject*>(t)) return o;
        if (auto* c = dynamic_cast<Component*>(t)) return &c->sceneObject();
        return nullptr;
    }
    // A target component of the right type is used itself, even if its object holds an earlier one
    // of that type.
    if (auto* c = dynamic_cast<Component*>(t))
        if (call.type->isInstance && call.type->isInstance(c)) return call.type->fromComponent(c);
    SceneObject* o = dynamic_cast<SceneObject*>(t);
    if (!o)
        if (auto* c = dynamic_cast<Component*>(t)) o = &c->sceneObject();
    if (!o) return nullptr;
    // Otherwise the first live match in component order is taken, on the target object or on the
    // object of the target component.
    for (auto& c : o->components())
        if (c->alive() && !c->destroyPending() && call.type->isInstance && call.type->isInstance(c.get()))
            return call.type->fromComponent(c.get());
    return nullptr;
}

// Resolved once when the call is read, so a call runs without looking its operation up by name.
int declaringDepth(const TypeInfo& type, const OperationInfo* op) {
    int depth = 0;
    // Compares addresses, not names, so op must point into the registered lists. An operation
    // declared by the base of type's base gives 2.
    for (const TypeInfo* t = &type; t; t = t->base, ++depth)
        for (auto& o : t->operations)
            if (&o == op) return depth;
    return 0;
}
} // namespace

namespace detail {

void runSceneEventCall(const SceneEventCall& call, const std::any* raised) {
    if (!call.op) return;
    void* self = operationTarget(call);
    if (!self) return; // the target is gone: nothing to call
    // Operations of a base type need the base's pointer.
    const TypeInfo* t = call.type;
    // Climbs one base per step and converts the pointer each time: with opDepth 2, self passes
    // through the direct base to the base above it. A level without toBase leaves the pointer as
    // it is.
    for (int i = 0; i < call.opDepth && t; ++i, t = t->base)
        if (t->toBase) self = t->toBase(self);
    const OperationInfo& op = *call.op;
    if (op.arity == 0) {
        op.call(self, std::any());
    } else if (call.raised) {
        std::any converted;
        // With no raised value, or one that does not convert to the operation's parameter, the
        // call is skipped silently.
        if (raised && op.convertArg && op.convertArg(*raised, converted)) op.call(self, converted);
    } else {
        op.call(self, call.arg);
    }
}

bool readSceneEventCalls(std::vector<SceneEventCall>& calls, const Json& j, ReadContext& ctx,
                         std::type_index raisedType) {
    // Null data gives an empty list and counts as success. After an error in one call the rest are
    // still read, so all problems are reported in one go and the result is false.
    calls.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) return ctx.error("a scene event is a list of calls"), false;
    auto& reg = TypeRegistry::instance();
    // Sized once before the loop: the target callbacks address their call by index in this list.
    calls.resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.push(std::to_string(i));
        const Json& e = j[i];
        SceneEventCall& call = calls[i];
        if (!e.is_object()) {
            ctx.error("a call is an object with target, op and arg");
            ok = false;
            ctx.pop();
            continue;
        }
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "op" && it.key() != "arg") {
                ctx.error("unknown key '" + it.key() + "'");
                ok = false;
            }
        std::string opName = e.contains("op") && e["op"].is_string() ? e["op"].get<std::string>() : "";
        // Splits at the last dot, so "A.B.Run" means operation "Run" of type "A.B".
        auto dot = opName.rfind('.');
        const TypeInfo* type = dot == std::string::npos ? nullptr : reg.find(opName.substr(0, dot));
        const OperationInfo* op = type ? reg.findOperation(*type, opName.substr(dot + 1)) : nullptr;
        if (!op) {
            ctx.error(opName.empty() ? std::string("a call needs an op")
                                     : "unknown operation '" + opName + "'");
            ok = false;
            ctx.pop();
            // The entry stays in the list with a null op, which runSceneEventCall() ignores.
            continue;
        }
        call.type = type;
        call.op = op;
        call.opDepth = declaringDepth(*type, op);
        call.opName = opName;
        // Stored as a Json value because the writer looks for exactly that type in the any.
        if (e.contains("arg")) call.rawArg = Json(e["arg"]);
        if (op->arity == 1) {
            if (!e.contains("arg")) {
                ctx.error("operation '" + opName + "' needs an arg");
                ok = false;
            } else if (e["arg"].is_string() && e["arg"].get<std::string>() == kRaised) {
                // A raised type of void marks an event without a value, so there is nothing to
                // pass on.
                if (raisedType == std::type_index(typeid(void))) {
                    ctx.error("this event raises no value for '$raised'");
                    ok = false;
                }
                call.raised = true;
            } else {
                ctx.push("arg");
                // The parse stands left of &&, so it runs even when an earlier error has made ok
                // false.
                ok = op->parseArg(e["arg"], ctx, call.arg) && ok;
                ctx.pop();
            }
        } else if (e.contains("arg")) {
            ctx.error("operation '" + opName + "' takes no arg");
            ok = false;
        }
        if (!e.contains("target")) {
            ctx.error("a call needs a target");
            ok = false;
        } else {
            ctx.push("target");
            std::vector<SceneEventCall>* list = &calls;
            // The callback writes through the list's address and an index, so it must not run once
            // the list is gone or shorter.
            ok = ctx.resolveRef(e["target"], std::type_index(typeid(Object)), [list, i](Object* o) {
                (*list)[i].target = o;
                return o != nullptr;
            }) && ok;
            ctx.pop();
        }
        ctx.pop();
    }
    return ok;
}

void writeSceneEventCalls(const std::vector<SceneEventCall>& calls, Json& j, WriteContext& ctx) {
    j = Json::array();
    for (auto& c : calls) {
        Json e = Json::object();
        Json target;
        ctx.writeRef(c.target.get(), target);
        e["target"] = target;
        // Uses the text kept from reading; the parsed argument is never turned back into data. A
        // call read without an argument has an empty rawArg and gets no arg key.
        e["op"] = c.opName;
        if (c.raised)
            e["arg"] = kRaised;
        else if (auto* raw = std::any_cast<Json>(&c.rawArg))
            e["arg"] = *raw;
        j.push_back(std::move(e));
    }
}

void copySceneEventCalls(std::vector<SceneEventCall>& d, const std::vector<SceneEventCall>& s,
                         CopyContext& ctx) {
    // The plain copy still points at the source's targets; the loop then replaces each with what
    // the copy context maps it to. The type and op pointers stay shared.
    d = s;
    for (auto& c : d) {
        Object* t = c.target.get();
        c.target = t ? ctx.remap(t) : nullptr;
    }
}

} // namespace detail
} // namespace engine
