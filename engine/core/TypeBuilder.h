/*
 * Turns the members of a C++ type into closures over void pointers, stored in a TypeInfo, so that
 * fields can be read, written, copied and checked and operations called by name.
 * registerComponent() and registerRecord() first add the TypeInfo to the registry and then pass a
 * TypeBuilder for it to T::describe(), which chains calls such as field() and op(). The closures
 * cast straight to T without a check, so callers must pass the address of a T; for entries of a
 * base type, toBase converts it first.
 */
#pragma once
// Building type descriptions: included by the .cpp files that define describe().
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueTraits.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

namespace engine {

template <class T> class TypeBuilder {
public:
    // Borrows the TypeInfo. The closures capture member pointers and callables by value, never the
    // builder, so the builder may go as soon as describe() returns.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    template <class B> TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        // The base has to be registered before this runs; the lookup doesn't register it.
        info_.base = TypeRegistry::instance().find<B>();
        if (!info_.base) detail::unregisteredBase(info_.name, typeid(B).name());
        // Goes through T because a base can sit at an offset inside it. If T inherits an 8-byte A
        // and then B, the B part starts 8 bytes in, and a direct cast from void* would miss that.
        info_.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    // A data field read and written by name.
    template <class V> TypeBuilder& field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.valueType = ValueTraits<V>::name();
        f.read = [member](void* o, const Json& j, ReadContext& ctx) {
            return ValueTraits<V>::read(static_cast<T*>(o)->*member, j, ctx);
        };
        f.write = [member](const void* o, Json& j, WriteContext& ctx) {
            ValueTraits<V>::write(static_cast<const T*>(o)->*member, j, ctx);
        };
        f.copy = [member](void* d, const void* s, CopyContext& ctx) {
            ValueTraits<V>::copy(static_cast<T*>(d)->*member, static_cast<const T*>(s)->*member, ctx);
        };
        // Strings also give out their address, so callers can change them in place without going
        // through Json.
        if constexpr (std::is_same_v<V, std::string>) {
            f.isString = true;
            f.stringPtr = [member](void* o) { return &(static_cast<T*>(o)->*member); };
        }
        if constexpr (kTyped<V>)
            addTypedAccess<V>(
                f, [member](const void* o) -> V { return static_cast<const T*>(o)->*member; },
                [member](void* o, const V& v) { static_cast<T*>(o)->*member = v; });
        // The address is that of the vector itself, not of its first element. It comes without a
        // type, so compare listElement before casting it.
        if constexpr (IsList<V>::value) {
            f.listElement = std::type_index(typeid(typename V::value_type));
            f.listPtr = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A read-only text property: a member function returning std::string (const or not) or a
    // callable std::string(T&).
    template <class G> TypeBuilder& readOnly(std::string name, G getter) {
        PropertyInfo p;
        p.name = std::move(name);
        // std::invoke takes member function pointers and plain callables alike. The object is
        // passed as non-const, so getters that aren't const work too.
        p.get = [getter](void* o) -> std::string { return std::invoke(getter, *static_cast<T*>(o)); };
        info_.properties.push_back(std::move(p));
        return *this;
    }

    // A field reached through a getter and a setter.
    template <class V, class G, class S> TypeBuilder& property(std::string name, G getter, S setter) {
        // V can't be deduced from the getter and setter, so the caller names it, as in
        // property<float>(...).
        FieldInfo f;
        f.name = std::move(name);
        f.valueType = ValueTraits<V>::name();
        f.read = [setter](void* o, const Json& j, ReadContext& ctx) {
            // Reads into a local first: when parsing fails the setter isn't called and the object
            // keeps its value.
            V v{};
            if (!ValueTraits<V>::read(v, j, ctx)) return false;
            std::invoke(setter, *static_cast<T*>(o), v);
            return true;
        };
        f.write = [getter](const void* o, Json& j, WriteContext& ctx) {
            // The object is const here, so the getter must be callable on a const T, unlike the
            // one for readOnly().
            ValueTraits<V>::write(std::invoke(getter, *static_cast<const T*>(o)), j, ctx);
        };
        f.copy = [getter, setter](void* d, const void* s, CopyContext&) {
            // Copying runs the setter on the destination, with all its side effects. The copy
            // context plays no part, whereas field() hands it to ValueTraits.
            std::invoke(setter, *static_cast<T*>(d), std::invoke(getter, *static_cast<const T*>(s)));
        };
        if constexpr (kTyped<V>)
            addTypedAccess<V>(
                f, [getter](const void* o) -> V { return std::invoke(getter, *static_cast<const T*>(o)); },
                [setter](void* o, const V& v) { std::invoke(setter, *static_cast<T*>(o), v); });
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Validation hook for the last field added: returns false with a reason when the value is bad.
    template <class Fn> TypeBuilder& check(Fn fn) {
        // Goes to whatever field() or property() added last, so call it after one of them; with no
        // field yet, back() is undefined. readOnly() and op() in between don't matter, as they
        // fill other lists.
        info_.fields.back().check = [fn](const void* o, std::string& why) {
            return fn(*static_cast<const T*>(o), why);
        };
        return *this;
    }

    // An operation without argument.
    TypeBuilder& op(std::string name, void (T::*fn)()) {
        // These overloads match non-const member functions with at most one parameter. For
        // anything else, wrap the call in a lambda and use op0() or op1().
        return op0(std::move(name), [fn](T& self) { (self.*fn)(); });
    }
    template <class A> TypeBuilder& op(std::string name, void (T::*fn)(A)) {
        using V = std::decay_t<A>;
        // V is the parameter without reference and const: a function taking const std::string& is
        // registered with argument type std::string, and the value is held by the caller's
        // std::any.
        return op1<V>(std::move(name), [fn](T& self, const V& v) { (self.*fn)(v); });
    }
    template <class R> TypeBuilder& op(std::string name, R (T::*fn)()) {
        // The result is dropped, which lets functions that return something serve as operations.
        return op0(std::move(name), [fn](T& self) { (void)(self.*fn)(); });
    }
    template <class R, class A> TypeBuilder& op(std::string name, R (T::*fn)(A)) {
        using V = std::decay_t<A>;
        return op1<V>(std::move(name), [fn](T& self, const V& v) { (void)(self.*fn)(v); });
    }
    // Operations given as callables: void(T&) or void(T&, V).
    template <class Fn> TypeBuilder& op0(std::string name, Fn fn) {
        OperationInfo o;
        o.name = std::move(name);
        o.arity = 0;
        // Whatever argument comes along is ignored.
        o.call = [fn](void* self, const std::any&) { fn(*static_cast<T*>(self)); };
        info_.operations.push_back(std::move(o));
        return *this;
    }
    template <class V, class Fn> TypeBuilder& op1(std::string name, Fn fn) {
        OperationInfo o;
        o.name = std::move(name);
        o.arity = 1;
        o.argType = std::type_index(typeid(V));
        o.argTypeName = ValueTraits<V>::name();
        // Parsed arguments live on the heap: a reference argument is resolved after the whole file
        // has been read, through the address it was read into, which must outlive the parse.
        o.parseArg = [](const Json& j, ReadContext& ctx, std::any& out) {
            auto v = std::make_shared<V>();
            // On failure out is left as it was.
            if (!ValueTraits<V>::read(*v, j, ctx)) return false;
            // Puts a shared_ptr<V> into the any, not a V, which is why call has to know both
            // forms.
            out = std::move(v);
            return true;
        };
        o.convertArg = [](const std::any& raised, std::any& out) {
            return ValueTraits<V>::fromAny(raised, out);
        };
        o.call = [fn](void* self, const std::any& a) {
            // The pointer form of any_cast gives null on a mismatch instead of throwing, and it
            // wants the exact type. An int passed to a float operation therefore calls nothing;
            // bring such values to V with convertArg beforehand.
            if (const V* v = std::any_cast<V>(&a))
                fn(*static_cast<T*>(self), *v);
            else if (const auto* p = std::any_cast<std::shared_ptr<V>>(&a))
                fn(*static_cast<T*>(self), **p);
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }

private:
    // Only std::vector counts as a list, with any allocator; other containers stay ordinary
    // fields.
    template <class V> struct IsList : std::false_type {};
    template <class E, class A> struct IsList<std::vector<E, A>> : std::true_type {};

    // The typed fast paths animation curves use (float, vec2/3/4 and bool values).
    template <class V>
    static constexpr bool kTyped =
        std::is_same_v<V, float> || std::is_same_v<V, bool> || std::is_same_v<V, glm::vec2> ||
        std::is_same_v<V, glm::vec3> || std::is_same_v<V, glm::vec4>;
    // Picks the access by V at compile time. Buffers passed to getFloats and setFloats must hold
    // at least floatCount values, 3 for a vec3.
    template <class V, class Get, class Set> static void addTypedAccess(FieldInfo& f, Get get, Set set) {
        if constexpr (std::is_same_v<V, float>) {
            f.floatCount = 1;
            f.getFloats = [get](const void* o, float* out) { out[0] = get(o); };
            f.setFloats = [set](void* o, const float* in) { set(o, in[0]); };
        } else if constexpr (std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                             std::is_same_v<V, glm::vec4>) {
            f.floatCount = V::length();
            f.getFloats = [get](const void* o, float* out) {
                // Calls the getter once and not per component, since it may be a function with a
                // cost of its own.
                V v = get(o);
                for (int i = 0; i < V::length(); ++i)
                    out[i] = v[i];
            };
            f.setFloats = [set](void* o, const float* in) {
                // Filled completely before the setter runs, so the setter sees one whole value
                // rather than one call per component.
                V v;
                for (int i = 0; i < V::length(); ++i)
                    v[i] = in[i];
                set(o, v);
            };
        } else if constexpr (std::is_same_v<V, bool>) {
            // Bools have their own pair of functions and leave floatCount alone.
            f.getBool = [get](const void* o) { return get(o); };
            f.setBool = [set](void* o, bool v) { set(o, v); };
        }
    }

    TypeInfo& info_;
};

namespace detail {
template <class T> void fillCommon(TypeInfo& info, std::string name, TypeKind kind) {
    info.name = std::move(name);
    info.type = std::type_index(typeid(T));
    info.kind = kind;
}
} // namespace detail

// Registers a component type (idempotent): its describe() fills fields and operations.
template <class T> const TypeInfo& registerComponent(std::string name) {
    auto& reg = TypeRegistry::instance();
    // A second registration returns the first entry, and the name given this time is ignored.
    if (auto* t = reg.find<T>()) return *t;
    TypeInfo info;
    detail::fillCommon<T>(info, std::move(name), TypeKind::Component);
    // Gives null for a component that isn't a T. Otherwise the void* holds the address of the T
    // part, which is just what the closures cast back from.
    info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    // Abstract types and those without a default constructor are registered without addTo; they
    // can be described but not created by name.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.addTo = [](SceneObject& o) -> Component& { return o.addComponent<T>(); };
    // Added before describe() runs, so a lookup of T from inside it finds this entry instead of
    // registering again. Use added from here on, as info has been moved from. Entries must keep
    // their address, because derived types store a pointer to their base.
    TypeInfo& added = reg.add(std::move(info));
    TypeBuilder<T> b(added);
    T::describe(b);
    return added;
}

// Registers a record (a plain struct read and written by field name) or an asset type.
template <class T> const TypeInfo& registerRecord(std::string name, TypeKind kind = TypeKind::Record) {
    auto& reg = TypeRegistry::instance();
    if (auto* t = reg.find<T>()) return *t;
    TypeInfo info;
    detail::fillCommon<T>(info, std::move(name), kind);
    // The shared_ptr<void> still destroys a real T, since make_shared recorded how. Types without
    // a default constructor get no create.
    if constexpr (std::is_default_constructible_v<T>)
        info.create = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    // Same order as for components: the entry is in the registry first and gets its fields
    // afterwards.
    TypeInfo& added = reg.add(std::move(info));
    TypeBuilder<T> b(added);
    T::describe(b);
    return added;
}

} // namespace engine
