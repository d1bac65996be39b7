/*
 * Keeps the table of described types and uses it to find, read and write object fields by name.
 * Each TypeInfo points at its base's TypeInfo: lookups climb from the derived type, while the
 * forEach walks recurse to the root first. Both pass the object pointer through toBase at each
 * step, so a field's functions get a pointer to the class that declared it. readFields goes from
 * JSON key to findField to the field's own read, and writeFields goes through forEachField, with
 * the context passed along to collect errors or write references.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <nlohmann/json.hpp>

namespace engine {

void detail::unregisteredBase(const std::string& type, const char* base) {
    int status = 0;
    // With a null buffer __cxa_demangle allocates the text with malloc, hence the free below. On
    // failure it returns null, which free accepts, and the raw name is printed.
    char* readable = abi::__cxa_demangle(base, nullptr, nullptr, &status);
    std::fprintf(stderr, "type registry: %s names the base %s, which is not registered; register it first\n",
                 type.c_str(), status == 0 && readable ? readable : base);
    std::free(readable);
    std::abort();
}

const FieldInfo* TypeInfo::ownField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// A type counts as deriving from itself. The test compares addresses, so both sides must be
// entries of the registry, not copies of a TypeInfo.
bool TypeInfo::derivesFrom(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on the first call, so registration during static initialisation works whichever source
    // file is initialised first.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(TypeInfo info) {
    // Each entry has its own heap allocation: both maps and the base links hold raw pointers,
    // which must survive types_ growing.
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* t = owned.get();
    types_.push_back(std::move(owned));
    byName_[t->name] = t;
    byType_[t->type] = t;
    return *t;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::of(const Component& c) const {
    // typeid on a reference gives the run-time class, so a registered type is found here without
    // the scan.
    if (auto* t = find(std::type_index(typeid(c)))) return t;
    // An unregistered subclass (a test double): the most derived registered type it is.
    const TypeInfo* best = nullptr;
    for (auto& t : types_) {
        if (t->kind != TypeKind::Component || !t->isInstance || !t->isInstance(&c)) continue;
        // The result doesn't depend on registration order. For an object whose registered classes
        // are A and B, with B deriving from A, B replaces A if it comes second, and A can't
        // replace B. Null when nothing matches.
        if (!best || t->derivesFrom(*best)) best = t.get();
    }
    return best;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_)
        out.push_back(t.get());
    return out;
}

TypeRegistry::FieldRef TypeRegistry::findField(const TypeInfo& type, void* object,
                                               std::string_view name) const {
    void* obj = object;
    for (const TypeInfo* t = &type; t; t = t->base) {
        // The derived type is searched first, so its field hides a base field of the same name.
        if (auto* f = t->ownField(name)) return {f, obj};
        if (!t->base) break;
        // Without toBase the pointer goes on unchanged, which is right only if the base part
        // starts at the same address.
        obj = t->toBase ? t->toBase(obj) : obj;
    }
    return {};
}

TypeRegistry::OperationRef TypeRegistry::findOperation(const TypeInfo& type, void* object,
                                                       std::string_view name, int arity) const {
    void* obj = object;
    for (const TypeInfo* t = &type; t; t = t->base) {
        // A negative arity matches any operation of that name. One with the wrong arity doesn't
        // end the search, so a base may still supply a match.
        for (auto& op : t->operations)
            if (op.name == name && (arity < 0 || op.arity == arity)) return {&op, obj};
        if (!t->base) break;
        obj = t->toBase ? t->toBase(obj) : obj;
    }
    return {};
}

const OperationInfo* TypeRegistry::findOperation(const TypeInfo& type, std::string_view name,
                                                 int arity) const {
    for (const TypeInfo* t = &type; t; t = t->base)
        for (auto& op : t->operations)
            if (op.name == name && (arity < 0 || op.arity == arity)) return &op;
    return nullptr;
}

void TypeRegistry::forEachField(const TypeInfo& type, void* object,
                                const std::function<void(const FieldInfo&, void*)>& fn) const {
    if (type.base) forEachField(*type.base, type.toBase ? type.toBase(object) : object, fn);
    for (auto& f : type.fields)
        fn(f, object);
}

void TypeRegistry::forEachField(const TypeInfo& type, const void* object,
                                const std::function<void(const FieldInfo&, const void*)>& fn) const {
    // The const is dropped only to share the walk above; fn gets the owner as const again.
    forEachField(type, const_cast<void*>(object), [&](const FieldInfo& f, void* o) { fn(f, o); });
}

void TypeRegistry::forEachProperty(const TypeInfo& type, void* object,
                                   const std::function<void(const PropertyInfo&, void*)>& fn) const {
    if (type.base) forEachProperty(*type.base, type.toBase ? type.toBase(object) : object, fn);
    for (auto& p : type.properties)
        fn(p, object);
}

void ReadContext::error(const std::string& message) {
    std::string w = where();
    errors_.push_back(w.empty() ? message : w + ": " + message);
}

std::string ReadContext::where() const {
    std::string out;
    for (auto& p : path_) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

bool ReadContext::resolveRef(const Json&, std::type_index, std::function<bool(Object*)>) {
    error("references can only be used in scene data");
    return false;
}

bool ReadContext::resolveAsset(const Json&, std::type_index, std::function<void(std::shared_ptr<void>)>) {
    error("assets can only be used in scene data");
    return false;
}

bool reportUnknownKeys(const Json& j, std::initializer_list<const char*> known, ReadContext& ctx) {
    // key() needs an object: nlohmann throws for the elements of an array. A null j has no entries
    // and gives false.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok) {
            ctx.error("unknown key '" + it.key() + "'");
            return true;
        }
    }
    return false;
}

bool readFields(const TypeInfo& type, void* object, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected an object, found " + std::string(j.type_name()));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto f = TypeRegistry::instance().findField(type, object, it.key());
        if (!f) {
            if (ctx.strictKeys) {
                ctx.error("unknown field '" + it.key() + "' of " + type.name);
                ok = false;
            }
            continue;
        }
        ctx.push(it.key());
        // read stands left of && so that it runs even after an earlier failure, and one pass
        // reports the errors of all fields.
        ok = f.field->read(f.object, it.value(), ctx) && ok;
        ctx.pop();
    }
    return ok;
}

void writeFields(const TypeInfo& type, const void* object, Json& out, WriteContext& ctx) {
    // An existing object keeps its other keys. Bases are written first, so a derived field of the
    // same name overwrites the base's entry, matching what findField picks on reading.
    if (!out.is_object()) out = Json::object();
    TypeRegistry::instance().forEachField(type, object, [&](const FieldInfo& f, const void* owner) {
        Json v;
        f.write(owner, v, ctx);
        out[f.name] = std::move(v);
    });
}

void WriteContext::writeRef(const Object*, Json& out) {
    out = nullptr;
}
void WriteContext::writeAsset(const void*, std::type_index, Json& out) {
    out = nullptr;
}

} // namespace engine
