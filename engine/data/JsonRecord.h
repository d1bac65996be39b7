#pragma once
// Registered records (structs with describe()) read from and written to JSON by field name. Reading
// never throws: absent keys keep their defaults, unknown keys are ignored, a value of the wrong kind is
// an error naming its key path while the other fields are still read. Writing emits every field in
// declaration order, base first, with 4-space indentation.
#include "engine/core/TypeRegistry.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Parses JSON text with exceptions off; on failure returns false with the parser's reason (line and
// column) in *error. Text nesting arrays and objects deeper than kMaxJsonDepth is refused before it
// is parsed: copying, comparing or writing such a value would recurse past the stack.
inline constexpr int kMaxJsonDepth = 512;
bool parseJson(std::string_view text, Json& out, std::string* error = nullptr);
// Whether the text nests arrays and objects at most maxDepth deep (strings are skipped).
bool jsonNestingWithin(std::string_view text, int maxDepth);
// The text the program writes: dump(4). Invalid UTF-8 in strings is replaced instead of thrown.
std::string dumpJson(const Json& j);

namespace detail {
using ElementAt = std::function<void*(std::size_t index)>;
using ConstElementAt = std::function<const void*(std::size_t index)>;
using Resize = std::function<void(std::size_t count)>;

bool readRecordJson(const TypeInfo* type, void* obj, const Json& j, ReadContext& ctx);
bool readRecordText(const TypeInfo* type, void* obj, std::string_view text, std::string* error);
// Lists: resize is called once the input is known to be an array; out is left alone otherwise.
bool readRecordListJson(const TypeInfo* type, const Json& j, ReadContext& ctx, const Resize& resize,
                        const ElementAt& at);
bool readRecordListText(const TypeInfo* type, std::string_view text, std::string* error, const Resize& resize,
                        const ElementAt& at);
void recordToJson(const TypeInfo* type, const void* obj, Json& out);
void recordListToJson(const TypeInfo* type, std::size_t count, const ConstElementAt& at, Json& out);
std::string writeRecordText(const TypeInfo* type, const void* obj);
std::string writeRecordListText(const TypeInfo* type, std::size_t count, const ConstElementAt& at);
bool loadRecordFile(const TypeInfo* type, void* obj, const std::filesystem::path& path, std::string* error);
bool loadRecordListFile(const TypeInfo* type, const std::filesystem::path& path, std::string* error,
                        const Resize& resize, const ElementAt& at);
bool saveText(const std::filesystem::path& path, const std::string& text, std::string* error);
// Every error of a context in one line.
std::string joinErrors(const ReadContext& ctx);

template <class T> const TypeInfo* recordInfo() {
    return TypeRegistry::instance().find<T>();
}
template <class T> Resize resizer(std::vector<T>& v) {
    return [&v](std::size_t n) {
        v.clear();
        v.resize(n);
    };
}
template <class T> ElementAt elementsOf(std::vector<T>& v) {
    return [&v](std::size_t i) -> void* { return &v[i]; };
}
template <class T> ConstElementAt elementsOf(const std::vector<T>& v) {
    return [&v](std::size_t i) -> const void* { return &v[i]; };
}
} // namespace detail

// Single records. The error string joins every error found ("count: expected a number, found string").
template <class T> bool readRecord(T& out, const Json& j, ReadContext& ctx) {
    return detail::readRecordJson(detail::recordInfo<T>(), &out, j, ctx);
}
template <class T> bool readRecord(T& out, const Json& j, std::string* error = nullptr) {
    ReadContext ctx;
    bool ok = detail::readRecordJson(detail::recordInfo<T>(), &out, j, ctx);
    if (!ok && error) *error = detail::joinErrors(ctx);
    return ok;
}
// Text forms; the char and string overloads keep a literal from also matching the Json one.
template <class T> bool readRecord(T& out, std::string_view jsonText, std::string* error = nullptr) {
    return detail::readRecordText(detail::recordInfo<T>(), &out, jsonText, error);
}
template <class T> bool readRecord(T& out, const char* jsonText, std::string* error = nullptr) {
    return readRecord(out, std::string_view(jsonText), error);
}
template <class T> bool readRecord(T& out, const std::string& jsonText, std::string* error = nullptr) {
    return readRecord(out, std::string_view(jsonText), error);
}
template <class T> void recordToJson(const T& r, Json& out) {
    detail::recordToJson(detail::recordInfo<T>(), &r, out);
}
template <class T, class J = Json> J recordToJson(const T& r) {
    J out;
    detail::recordToJson(detail::recordInfo<T>(), &r, out);
    return out;
}
template <class T> std::string writeRecord(const T& r) {
    return detail::writeRecordText(detail::recordInfo<T>(), &r);
}

// Lists of records at the top level (a JSON array). Elements start from their defaults.
template <class T> bool readRecordList(std::vector<T>& out, const Json& j, ReadContext& ctx) {
    return detail::readRecordListJson(detail::recordInfo<T>(), j, ctx, detail::resizer(out),
                                      detail::elementsOf(out));
}
template <class T> bool readRecordList(std::vector<T>& out, const Json& j, std::string* error = nullptr) {
    ReadContext ctx;
    bool ok = readRecordList(out, j, ctx);
    if (!ok && error) *error = detail::joinErrors(ctx);
    return ok;
}
template <class T>
bool readRecordList(std::vector<T>& out, std::string_view jsonText, std::string* error = nullptr) {
    return detail::readRecordListText(detail::recordInfo<T>(), jsonText, error, detail::resizer(out),
                                      detail::elementsOf(out));
}
template <class T>
bool readRecordList(std::vector<T>& out, const char* jsonText, std::string* error = nullptr) {
    return readRecordList(out, std::string_view(jsonText), error);
}
template <class T>
bool readRecordList(std::vector<T>& out, const std::string& jsonText, std::string* error = nullptr) {
    return readRecordList(out, std::string_view(jsonText), error);
}
template <class T> std::string writeRecordList(const std::vector<T>& list) {
    return detail::writeRecordListText(detail::recordInfo<T>(), list.size(), detail::elementsOf(list));
}

// Files. Errors name the file. Saving goes through atomicWrite, so a failed save leaves the old file.
template <class T>
bool loadRecordFile(const std::filesystem::path& path, T& out, std::string* error = nullptr) {
    return detail::loadRecordFile(detail::recordInfo<T>(), &out, path, error);
}
template <class T>
bool saveRecordFile(const std::filesystem::path& path, const T& r, std::string* error = nullptr) {
    return detail::saveText(path, writeRecord(r), error);
}
template <class T>
bool loadRecordListFile(const std::filesystem::path& path, std::vector<T>& out,
                        std::string* error = nullptr) {
    return detail::loadRecordListFile(detail::recordInfo<T>(), path, error, detail::resizer(out),
                                      detail::elementsOf(out));
}
template <class T>
bool saveRecordListFile(const std::filesystem::path& path, const std::vector<T>& list,
                        std::string* error = nullptr) {
    return detail::saveText(path, writeRecordList(list), error);
}

} // namespace engine
