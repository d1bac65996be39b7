#pragma once
// Every component type and record describes itself here: its fields in declaration order and the
// operations scene data, messages and timelines may call. Scene files, prefab copies, JSON records,
// scene events and messages by name all go through it; nothing else can be called from data.
#include <nlohmann/json_fwd.hpp>

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;
class Object;
class Component;
class SceneObject;
class ReadContext;
class WriteContext;
class CopyContext;

struct FieldInfo {
    std::string name;
    std::string valueType; // for messages: "int", "float", "string", "ref<Camera>", ...
    bool isString = false; // a plain string field (the localisation pass fills these)
    std::function<bool(void* obj, const Json& value, ReadContext& ctx)> read;
    std::function<void(const void* obj, Json& out, WriteContext& ctx)> write;
    std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
    std::function<bool(const void* obj, std::string& why)> check; // optional per-field validation
    std::function<std::string*(void* obj)> stringPtr;             // set when isString
    // Typed access for animation curves, which write every frame: float and vec2/3/4 fields
    // (floatCount numbers) and bool fields; empty for other types.
    int floatCount = 0;
    std::function<void(const void* obj, float* out)> getFloats;
    std::function<void(void* obj, const float* in)> setFloats;
    std::function<bool(const void* obj)> getBool;
    std::function<void(void* obj, bool v)> setBool;
    // List fields (std::vector<E>): the element type and the list itself; void and empty otherwise.
    std::type_index listElement = std::type_index(typeid(void));
    std::function<void*(void* obj)> listPtr;
};

// A read-only text a type publishes for passes that work by name (the localisation reads its
// "...LocalizationKey" properties); never read from or written to data.
struct PropertyInfo {
    std::string name;
    std::function<std::string(void* obj)> get;
};

struct OperationInfo {
    std::string name;
    int arity = 0; // 0 or 1
    std::type_index argType = std::type_index(typeid(void));
    std::string argTypeName;
    // Parses the argument from data into the type the operation takes.
    std::function<bool(const Json& value, ReadContext& ctx, std::any& out)> parseArg;
    // Converts a value raised at run time (held in an any) to the argument; false when it can't.
    std::function<bool(const std::any& raised, std::any& out)> convertArg;
    std::function<void(void* obj, const std::any& arg)> call;
};

enum class TypeKind { Component, Record, Asset };

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    TypeKind kind = TypeKind::Record;
    const TypeInfo* base = nullptr;
    std::function<void*(void*)> toBase; // this type's pointer to its base's
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<PropertyInfo> properties;
    std::function<Component&(SceneObject&)> addTo;    // components
    std::function<void*(Component*)> fromComponent;   // components: Component* to this type
    std::function<std::shared_ptr<void>()> create;    // records and assets
    std::function<bool(const Component*)> isInstance; // components

    const FieldInfo* ownField(std::string_view n) const;
    bool derivesFrom(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    TypeInfo& add(TypeInfo info);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    // The registered type of a component (its most derived registered class).
    const TypeInfo* of(const Component& c) const;
    std::vector<const TypeInfo*> all() const;

    struct FieldRef {
        const FieldInfo* field = nullptr;
        void* object = nullptr;
        explicit operator bool() const { return field != nullptr; }
    };
    struct OperationRef {
        const OperationInfo* op = nullptr;
        void* object = nullptr;
        explicit operator bool() const { return op != nullptr; }
    };
    // Looks through the type and its bases; object is adjusted to the owning class.
    FieldRef findField(const TypeInfo& type, void* object, std::string_view name) const;
    OperationRef findOperation(const TypeInfo& type, void* object, std::string_view name,
                               int arity = -1) const;
    const OperationInfo* findOperation(const TypeInfo& type, std::string_view name, int arity = -1) const;
    // Base fields first, then the type's own, each in declaration order.
    void forEachField(const TypeInfo& type, void* object,
                      const std::function<void(const FieldInfo&, void* owner)>& fn) const;
    void forEachField(const TypeInfo& type, const void* object,
                      const std::function<void(const FieldInfo&, const void* owner)>& fn) const;
    // Base properties first, then the type's own, each in declaration order.
    void forEachProperty(const TypeInfo& type, void* object,
                         const std::function<void(const PropertyInfo&, void* owner)>& fn) const;
    // Every list field whose elements are E (std::vector<E>), in field order.
    template <class E>
    void forEachListOf(const TypeInfo& type, void* object,
                       const std::function<void(std::vector<E>&, const FieldInfo&)>& fn) const {
        const std::type_index want(typeid(E));
        forEachField(type, object, [&](const FieldInfo& f, void* owner) {
            if (f.listElement == want && f.listPtr) fn(*static_cast<std::vector<E>*>(f.listPtr(owner)), f);
        });
    }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
// Stops the program: a base that is not registered yet would drop its fields and operations from
// the derived type without a word.
[[noreturn]] void unregisteredBase(const std::string& type, const char* base);
} // namespace detail

// Reading values from data: collects errors with the path of the entry, and resolves references
// and assets when a scene is being loaded.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    void error(const std::string& message);
    // An error reported for a place other than the current one.
    void errorAt(const std::string& where, const std::string& message) {
        errors_.push_back(where.empty() ? message : where + ": " + message);
    }
    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }
    // Unknown keys are errors (scene data) or ignored (records).
    bool strictKeys = false;

    void push(const std::string& segment) { path_.push_back(segment); }
    void pop() { path_.pop_back(); }
    std::string where() const;

    // A reference to an object or component: {"ref": "path"} or {"ref": "path", "component": "T"}.
    // assign is called with candidates once the whole file is read; it returns true when it took one
    // (the object itself, else its components in order are offered).
    virtual bool resolveRef(const Json& value, std::type_index target, std::function<bool(Object*)> assign);
    // An asset: {"asset": "textures/x.png"}.
    virtual bool resolveAsset(const Json& value, std::type_index target,
                              std::function<void(std::shared_ptr<void>)> assign);

private:
    std::vector<std::string> path_;
    std::vector<std::string> errors_;
};

// Pushes a path segment for the life of a scope.
struct ReadScope {
    ReadContext& ctx;
    ReadScope(ReadContext& c, const std::string& segment) : ctx(c) { ctx.push(segment); }
    ~ReadScope() { ctx.pop(); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

// Reports the first key of the object j that is not among known; true when there was one.
bool reportUnknownKeys(const Json& j, std::initializer_list<const char*> known, ReadContext& ctx);

// Reads the keys of a JSON object into the fields of an object of the given type (base fields too).
// Unknown keys are errors when ctx.strictKeys, else ignored; absent keys keep their values.
bool readFields(const TypeInfo& type, void* object, const Json& j, ReadContext& ctx);
// Writes every field, base first, in declaration order.
void writeFields(const TypeInfo& type, const void* object, Json& out, WriteContext& ctx);

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // How a reference is written; without a scene, null.
    virtual void writeRef(const Object* target, Json& out);
    virtual void writeAsset(const void* asset, std::type_index type, Json& out);
};

// Copying fields between two objects of one type (prefab instances): references that point inside
// the copied tree are remapped to the copy.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* remap(Object* original) { return original; }
};

} // namespace engine
