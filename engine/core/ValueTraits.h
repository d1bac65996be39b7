/*
 * Defines, for each kind of C++ type a field can hold, how it is named, read from JSON, written,
 * copied and taken out of a std::any. The compiler picks the ValueTraits specialisation from the
 * type; lists and records call the traits or field functions of their parts, so nested data is
 * handled recursively. A failing read reports through the ReadContext, which knows the path, and
 * returns false. References and assets are handed to the context, which may fill them in after
 * read has returned, so the field must stay at its address until then.
 */
#pragma once
// How each kind of field value is read from data, written back and copied.
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/TypeRegistry.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

glm::quat quatFromEuler(const glm::vec3& degrees);
// Must undo quatFromEuler with the same axis order and degrees: rotations are written through this
// one and read back through the other.
glm::vec3 eulerFromQuat(const glm::quat& q);

// Enums read as names or numbers; specialise with the names and whether writing uses them:
//   template <> struct EnumTraits<Mode> {
//       static constexpr bool writeNames = true;
//       static const std::vector<std::pair<const char*, Mode>>& names();
//   };
template <class E> struct EnumTraits;

// Only declared, so a field of an unsupported type fails to compile. The second parameter is there
// for the enable_if conditions below.
template <class V, class = void> struct ValueTraits;

namespace detail {
inline std::string jsonKind(const Json& j) {
    return j.type_name();
}
// any_cast matches the exact held type only, so the usual number types are tried in turn after V
// itself. The conversion is a plain cast: a float 2.9 asked for as int gives 2. Other held types,
// such as a bool when V is int, give false and leave out alone.
template <class V> bool anyNumber(const std::any& a, V& out) {
    if (auto* p = std::any_cast<V>(&a)) return out = *p, true;
    if (auto* p = std::any_cast<int>(&a)) return out = static_cast<V>(*p), true;
    if (auto* p = std::any_cast<float>(&a)) return out = static_cast<V>(*p), true;
    if (auto* p = std::any_cast<double>(&a)) return out = static_cast<V>(*p), true;
    if (auto* p = std::any_cast<std::int64_t>(&a)) return out = static_cast<V>(*p), true;
    return false;
}
template <class T, class = void> struct HasDescribe : std::false_type {};
// Chosen when &T::describe is well formed, so an inherited describe counts too, while an
// overloaded or inaccessible one does not.
template <class T> struct HasDescribe<T, std::void_t<decltype(&T::describe)>> : std::true_type {};
} // namespace detail

template <> struct ValueTraits<bool> {
    static const char* name() { return "bool"; }
    static bool read(bool& v, const Json& j, ReadContext& ctx) {
        // The comma runs error() and then yields false; the reads below use the same form. v is
        // left as it was.
        if (!j.is_boolean()) return ctx.error("expected a bool, found " + detail::jsonKind(j)), false;
        v = j.get<bool>();
        return true;
    }
    static void write(const bool& v, Json& j, WriteContext&) { j = v; }
    static void copy(bool& d, const bool& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<bool>(&a)) return out = *p, true;
        return false;
    }
};

template <class V>
struct ValueTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    // Depends on size alone: an 8-byte type is "int64", while narrower and unsigned 4-byte types
    // all share "int".
    static const char* name() { return sizeof(V) > 4 ? "int64" : "int"; }
    static bool read(V& v, const Json& j, ReadContext& ctx) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            // The nlohmann parser stores non-negative whole numbers as unsigned. Reading them as
            // uint64 keeps values above the int64 maximum intact for the range test; 300 for a
            // std::uint8_t is refused because it exceeds 255.
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<V>::max()))
                    return ctx.error("number out of range"), false;
                v = static_cast<V>(u);
                return true;
            }
            auto i = j.get<std::int64_t>();
            // Negative numbers arrive here, as do signed values set from code. The i > 0 guard
            // matters: -5 cast to uint64 would be huge and fail the upper test, though it fits an
            // int. For an unsigned V the minimum is 0, so -1 is refused.
            if (i < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
                (i > 0 &&
                 static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<V>::max())))
                return ctx.error("number out of range"), false;
            v = static_cast<V>(i);
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // max() may not be exact as a double (2^63 - 1 rounds up), so compare against max + 1.
            const double limit = std::ldexp(1.0, std::numeric_limits<V>::digits);
            // For a 32-bit int digits is 31, so limit is 2147483648.0. 3.0 is accepted and 3.5
            // refused. NaN fails the floor comparison because it never equals itself, and
            // infinities fail the range tests, so the cast below only sees values that fit.
            if (std::floor(d) != d || d < static_cast<double>(std::numeric_limits<V>::min()) || d >= limit)
                return ctx.error("expected a whole number"), false;
            v = static_cast<V>(d);
            return true;
        }
        return ctx.error("expected a number, found " + detail::jsonKind(j)), false;
    }
    static void write(const V& v, Json& j, WriteContext&) { j = v; }
    static void copy(V& d, const V& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        V v{};
        if (!detail::anyNumber(a, v)) return false;
        out = v;
        return true;
    }
};

template <class V> struct ValueTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static const char* name() { return sizeof(V) > 4 ? "double" : "float"; }
    static bool read(V& v, const Json& j, ReadContext& ctx) {
        if (!j.is_number()) return ctx.error("expected a number, found " + detail::jsonKind(j)), false;
        double d = j.get<double>();
        // A finite double beyond the range of V must not reach the cast, where the result would be
        // undefined: 1e39 is refused for a float, whose maximum is about 3.4e38. NaN and
        // infinities convert as they are.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
            return ctx.error("number out of range"), false;
        v = static_cast<V>(d);
        return true;
    }
    static void write(const V& v, Json& j, WriteContext&) { j = v; }
    static void copy(V& d, const V& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        V v{};
        if (!detail::anyNumber(a, v)) return false;
        out = v;
        return true;
    }
};

template <> struct ValueTraits<std::string> {
    static const char* name() { return "string"; }
    static bool read(std::string& v, const Json& j, ReadContext& ctx) {
        if (!j.is_string()) return ctx.error("expected a string, found " + detail::jsonKind(j)), false;
        v = j.get<std::string>();
        return true;
    }
    static void write(const std::string& v, Json& j, WriteContext&) { j = v; }
    static void copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<std::string>(&a)) return out = *p, true;
        // A string literal put into an any is held as const char*, not std::string, so it needs
        // its own case.
        if (auto* p = std::any_cast<const char*>(&a)) return out = std::string(*p), true;
        return false;
    }
};

template <class E> struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static const char* name() { return "enum"; }
    static bool read(E& v, const Json& j, ReadContext& ctx) {
        if (j.is_string()) {
            auto s = j.get<std::string>();
            // Names are compared exactly, including case. If a name is listed twice, the first
            // entry wins.
            for (auto& [n, e] : EnumTraits<E>::names())
                if (s == n) return v = e, true;
            return ctx.error("unknown value '" + s + "'"), false;
        }
        if (j.is_number_integer()) {
            // Only numbers the enum names: data from outside cannot make an invalid value.
            auto n = j.get<std::int64_t>();
            // Goes through the underlying type to int64 so that enums of any width compare with
            // the JSON number by value.
            for (auto& [nm, e] : EnumTraits<E>::names())
                if (static_cast<std::int64_t>(static_cast<U>(e)) == n) return v = e, true;
            return ctx.error("no value " + std::to_string(n)), false;
        }
        return ctx.error("expected a name or a number, found " + detail::jsonKind(j)), false;
    }
    static void write(const E& v, Json& j, WriteContext&) {
        // A value without an entry in names() falls through to its number even when names are
        // wanted. When two names share a value, the first one is written.
        if (EnumTraits<E>::writeNames)
            for (auto& [n, e] : EnumTraits<E>::names())
                if (e == v) return void(j = n);
        j = static_cast<std::int64_t>(static_cast<U>(v));
    }
    static void copy(E& d, const E& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<E>(&a)) return out = *p, true;
        if (auto* p = std::any_cast<int>(&a)) return out = static_cast<E>(*p), true;
        return false;
    }
};

namespace detail {
// An array must have exactly N numbers, but an object may leave components out, and those keep
// their value: {"y": 2} read into (1, 5, 3) gives (1, 2, 3). Other keys of the object are ignored.
// Components are stored as they are read, so after a failure the earlier ones have already
// changed. keys needs at least N letters.
template <int N, class V> bool readFloats(V& v, const Json& j, ReadContext& ctx, const char* keys) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != N)
            return ctx.error("expected " + std::to_string(N) + " numbers"), false;
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) return ctx.error("expected numbers"), false;
            v[i] = j[i].template get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < N; ++i) {
            std::string k(1, keys[i]);
            if (j.contains(k)) {
                if (!j[k].is_number()) return ctx.error("expected numbers"), false;
                v[i] = j[k].template get<float>();
            }
        }
        return true;
    }
    return ctx.error("expected an array of " + std::to_string(N) + " numbers"), false;
}
} // namespace detail

template <int N> struct ValueTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static const char* name() { return N == 2 ? "vec2" : (N == 3 ? "vec3" : "vec4"); }
    static bool read(V& v, const Json& j, ReadContext& ctx) {
        // The same four letters serve every size, as only the first N are used.
        return detail::readFloats<N>(v, j, ctx, "xyzw");
    }
    static void write(const V& v, Json& j, WriteContext&) {
        j = Json::array();
        for (int i = 0; i < N; ++i)
            j.push_back(v[i]);
    }
    static void copy(V& d, const V& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<V>(&a)) return out = *p, true;
        return false;
    }
};

// Rotations: three numbers are Euler degrees, four are a quaternion x, y, z, w; written as Euler.
template <> struct ValueTraits<glm::quat> {
    static const char* name() { return "rotation"; }
    static bool read(glm::quat& q, const Json& j, ReadContext& ctx) {
        // Only an array of four is taken as a quaternion; anything else goes on to the Euler form,
        // so a list of two numbers is reported as needing 3.
        if (j.is_array() && j.size() == 4) {
            glm::vec4 v;
            if (!detail::readFloats<4>(v, j, ctx, "xyzw")) return false;
            // The glm constructor takes w first, while the data has it last. Normalising lets
            // rounded or scaled input still give a pure rotation: [0, 0, 0, 2] becomes the
            // identity.
            q = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
            return true;
        }
        // Starts from zero instead of the current rotation, so keys left out of an object mean 0
        // degrees: {"y": 90} gives (0, 90, 0).
        glm::vec3 e{0.0f};
        if (!detail::readFloats<3>(e, j, ctx, "xyz")) return false;
        q = quatFromEuler(e);
        return true;
    }
    static void write(const glm::quat& q, Json& j, WriteContext&) {
        glm::vec3 e = eulerFromQuat(q);
        j = Json::array({e.x, e.y, e.z});
    }
    static void copy(glm::quat& d, const glm::quat& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<glm::quat>(&a)) return out = *p, true;
        return false;
    }
};

template <class V> struct ValueTraits<std::vector<V>> {
    static std::string nameStr() { return std::string("list<") + ValueTraits<V>::name() + ">"; }
    static const char* name() {
        // One string per element type, kept for the whole run so that the returned pointer stays
        // valid. The text is fixed at the first call, so a record element type must be registered
        // before then to appear by its own name instead of "record".
        static const std::string n = nameStr();
        return n.c_str();
    }
    static bool read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) return ctx.error("expected a list, found " + detail::jsonKind(j)), false;
        // Elements start out value-initialised and one that fails keeps what it has: [1, "x", 3]
        // read as ints gives 1, 0, 3 and returns false. The old contents are replaced even then;
        // only a value that isn't a list leaves v untouched.
        std::vector<V> out(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // The index becomes part of the path, so an error in the third element of points is
            // reported at points/2.
            ctx.push(std::to_string(i));
            ok = ValueTraits<V>::read(out[i], j[i], ctx) && ok;
            ctx.pop();
        }
        // Has to be a move: references and assets among the elements may have handed the context
        // the address of their slot in out. Moving passes the buffer to v, so those addresses stay
        // valid; a copy would leave them pointing at freed memory. For the same reason v must not
        // be resized until the context has resolved them.
        v = std::move(out);
        return ok;
    }
    static void write(const std::vector<V>& v, Json& j, WriteContext& ctx) {
        j = Json::array();
        for (auto& e : v) {
            Json x;
            ValueTraits<V>::write(e, x, ctx);
            j.push_back(std::move(x));
        }
    }
    // Copies element by element instead of assigning the list, so that references inside the
    // elements go through ctx.remap.
    static void copy(std::vector<V>& d, const std::vector<V>& s, CopyContext& ctx) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            ValueTraits<V>::copy(d[i], s[i], ctx);
    }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<std::vector<V>>(&a)) return out = *p, true;
        return false;
    }
};

// Weak references to objects and components; resolved by the loading context.
template <class T> struct ValueTraits<Ref<T>> {
    static const char* name() { return "ref"; }
    static bool read(Ref<T>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) return v.reset(), true;
        // The callback may run after read has returned, so it holds the address of the field
        // itself. The object that owns the field must neither move nor die before the context has
        // finished resolving.
        Ref<T>* slot = &v;
        return ctx.resolveRef(j, std::type_index(typeid(T)), [slot](Object* o) {
            // Returning false for a candidate of another type leaves the slot alone and lets the
            // context offer the next one, such as a component of the named object.
            T* t = o ? dynamic_cast<T*>(o) : nullptr;
            if (!t) return false;
            *slot = t;
            return true;
        });
    }
    static void write(const Ref<T>& v, Json& j, WriteContext& ctx) { ctx.writeRef(asObject(v.get()), j); }
    static void copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
        T* p = s.get();
        // remap works on Object pointers, so the result is cast back to T. An empty source, or a
        // remapped object that isn't a T, leaves d empty.
        d = p ? dynamic_cast<T*>(ctx.remap(asObject(p))) : nullptr;
    }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<Ref<T>>(&a)) return out = *p, true;
        // A null T* is accepted and gives an empty reference, whereas a null Object* below fails
        // the cast and is refused.
        if (auto* p = std::any_cast<T*>(&a)) return out = Ref<T>(*p), true;
        if (auto* p = std::any_cast<Object*>(&a)) {
            // The any holds only the static pointer type, so an Object* needs a run-time check
            // that it really is a T.
            if (auto* t = dynamic_cast<T*>(*p)) return out = Ref<T>(t), true;
        }
        return false;
    }
};

// Shared assets (textures, clips, record assets).
template <class A> struct ValueTraits<std::shared_ptr<A>> {
    static const char* name() { return "asset"; }
    static bool read(std::shared_ptr<A>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) return v.reset(), true;
        std::shared_ptr<A>* slot = &v;
        // The cast back from void has no check of its own. The context is told the wanted type and
        // must supply a pointer that was made from a shared_ptr to exactly A, or null.
        return ctx.resolveAsset(j, std::type_index(typeid(A)),
                                [slot](std::shared_ptr<void> p) { *slot = std::static_pointer_cast<A>(p); });
    }
    static void write(const std::shared_ptr<A>& v, Json& j, WriteContext& ctx) {
        ctx.writeAsset(v.get(), std::type_index(typeid(A)), j);
    }
    // Both fields then share one asset; only the pointer is copied.
    static void copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<std::shared_ptr<A>>(&a)) return out = *p, true;
        return false;
    }
};

// Nested records: any registered type with describe() that is not a component.
template <class R>
struct ValueTraits<R, std::enable_if_t<detail::HasDescribe<R>::value && !std::is_base_of_v<Object, R> &&
                                       std::is_default_constructible_v<R>>> {
    // Looks the type up on each call, so a record registered later is still picked up. For an
    // unregistered one the empty entry stands in: its blank name is what read and name() test for,
    // and having no fields it makes write give {} and copy change nothing.
    static const TypeInfo& info() {
        const TypeInfo* t = TypeRegistry::instance().find<R>();
        if (!t) {
            static TypeInfo missing;
            return missing;
        }
        return *t;
    }
    static const char* name() { return info().name.empty() ? "record" : info().name.c_str(); }
    static bool read(R& v, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) return ctx.error("expected an object, found " + detail::jsonKind(j)), false;
        const TypeInfo& t = info();
        if (t.name.empty()) return ctx.error("record type not registered"), false;
        // Keys that are absent keep the values v already has, and the context's strictKeys applies
        // to nested records too.
        return readFields(t, &v, j, ctx);
    }
    static void write(const R& v, Json& j, WriteContext& ctx) {
        j = Json::object();
        writeFields(info(), &v, j, ctx);
    }
    // Goes field by field instead of using d = s, so that references inside the record are
    // remapped. Members that aren't described as fields keep the value they have in d.
    static void copy(R& d, const R& s, CopyContext& ctx) {
        TypeRegistry::instance().forEachField(
            info(), static_cast<void*>(&d), [&](const FieldInfo& f, void* owner) {
                // owner is inside d; the matching place in s is at the same offset
                auto offset = static_cast<char*>(owner) - reinterpret_cast<char*>(&d);
                // Both objects are exactly an R, so their layouts match: if a base part starts 16
                // bytes into d, the same part of s starts 16 bytes into s. The walk already
                // applied toBase to d, and the offset carries that adjustment over to s.
                f.copy(owner, reinterpret_cast<const char*>(&s) + offset, ctx);
            });
    }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<R>(&a)) return out = *p, true;
        return false;
    }
};

namespace detail {
// Scene events: a list of {"target": ref, "op": "Type.Name", "arg": value}.
bool readSceneEventCalls(std::vector<SceneEventCall>& calls, const Json& j, ReadContext& ctx,
                         std::type_index raisedType);
void writeSceneEventCalls(const std::vector<SceneEventCall>& calls, Json& j, WriteContext& ctx);
void copySceneEventCalls(std::vector<SceneEventCall>& d, const std::vector<SceneEventCall>& s,
                         CopyContext& ctx);
} // namespace detail

namespace detail {
// Covers events that raise nothing and those that raise several values; both report void, as there
// is no single value to pass on.
template <class... T> struct RaisedType {
    static std::type_index get() { return std::type_index(typeid(void)); }
};
// decay_t reduces the declared parameter to the plain value type, so an event of const
// std::string& reports std::string.
template <class T> struct RaisedType<T> {
    static std::type_index get() { return std::type_index(typeid(std::decay_t<T>)); }
};
} // namespace detail

template <class... T> struct ValueTraits<SceneEvent<T...>> {
    static const char* name() { return "event"; }
    static std::type_index raisedType() { return detail::RaisedType<T...>::get(); }
    static bool read(SceneEvent<T...>& v, const Json& j, ReadContext& ctx) {
        // The raised type goes along with the JSON because the calls in the list are data, while
        // the value the event raises is known only from the template arguments.
        return detail::readSceneEventCalls(v.calls, j, ctx, raisedType());
    }
    static void write(const SceneEvent<T...>& v, Json& j, WriteContext& ctx) {
        detail::writeSceneEventCalls(v.calls, j, ctx);
    }
    static void copy(SceneEvent<T...>& d, const SceneEvent<T...>& s, CopyContext& ctx) {
        // Only the list of calls from the data is copied, with ctx passed on for the objects the
        // calls point at.
        detail::copySceneEventCalls(d.calls, s.calls, ctx);
    }
    // An event can't be made from a raised value, so this refuses whatever the any holds. It
    // exists so that the traits offer the same set of functions for every type.
    static bool fromAny(const std::any&, std::any&) { return false; }
};

} // namespace engine
