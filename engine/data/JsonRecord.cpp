/*
 * Reads and writes registered records as JSON, driven by their TypeInfo. Text passes through
 * parseTop, which checks syntax and the top-level kind, then through the record readers, which
 * collect errors in a ReadContext that finish() joins into one message. The file loaders take the
 * same path and add the file name to errors. Writing builds a Json value first and then dumps it.
 * Failures come back as false plus an optional message, and a null error pointer just drops the
 * text.
 */
#include "engine/data/JsonRecord.h"

#include "engine/io/Files.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Sees only the parser's error: run after a failed parse to learn where and why.
class ErrorSax : public nlohmann::json_sax<Json> {
public:
    std::string message;
    // Each value callback returns true so that the parser carries on until it meets the error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, ..." without the library's tag
        if (!message.empty() && message.front() == '[') {
            auto close = message.find("] ");
            if (close != std::string::npos) message.erase(0, close + 2);
        }
        // Returning false ends the parse at the first error.
        return false;
    }
};

// Returns true when the type is missing, so callers can bail out on it. The error it records also
// makes finish() fail.
bool noType(const TypeInfo* type, ReadContext& ctx) {
    if (type) return false;
    ctx.error("record type not registered");
    return true;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Parses and checks the top-level kind; the error names the origin when one is given.
bool parseTop(std::string_view text, bool wantArray, Json& out, std::string* error,
              const std::string& origin) {
    std::string why;
    // With origin "a.json" every message starts with 'a.json': in quotes; without an origin there
    // is no prefix.
    std::string prefix = origin.empty() ? std::string() : "'" + origin + "': ";
    if (!parseJson(text, out, &why)) {
        setError(error, prefix + "not valid JSON: " + why);
        return false;
    }
    if (wantArray ? !out.is_array() : !out.is_object()) {
        setError(error, prefix + (wantArray ? "expected a list, found " : "expected an object, found ") +
                            out.type_name());
        return false;
    }
    return true;
}

// Success is judged by the errors in the context, which is why recordText and listText can ignore
// what the readers return.
bool finish(const ReadContext& ctx, std::string* error, const std::string& origin) {
    if (ctx.ok()) return true;
    setError(error,
             origin.empty() ? detail::joinErrors(ctx) : "'" + origin + "': " + detail::joinErrors(ctx));
    return false;
}

bool recordText(const TypeInfo* type, void* obj, std::string_view text, std::string* error,
                const std::string& origin) {
    Json j;
    // A syntax error or wrong top-level kind returns here, before obj has been touched.
    if (!parseTop(text, false, j, error, origin)) return false;
    ReadContext ctx;
    detail::readRecordJson(type, obj, j, ctx);
    return finish(ctx, error, origin);
}

bool listText(const TypeInfo* type, std::string_view text, std::string* error, const detail::Resize& resize,
              const detail::ElementAt& at, const std::string& origin) {
    Json j;
    if (!parseTop(text, true, j, error, origin)) return false;
    ReadContext ctx;
    detail::readRecordListJson(type, j, ctx, resize, at);
    return finish(ctx, error, origin);
}

} // namespace

// A plain scan without recursion. For a limit of 2, "[[1],[2]]" goes 1, 2, 1, 2, 1, 0 and passes,
// while "[[[" fails at the third bracket. It only measures depth; mismatched brackets are left for
// the parser to report.
bool jsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets inside
            // text are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// out is assigned only on success and keeps its old value otherwise. The depth check comes first,
// which bounds the nesting for code that later recurses through the value, such as dump().
bool parseJson(std::string_view text, Json& out, std::string* error) {
    if (!jsonNestingWithin(text, kMaxJsonDepth)) {
        if (error)
            *error = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    // The last argument turns exceptions off, so bad input yields a discarded value, which carries
    // no reason.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_discarded()) {
        out = std::move(j);
        return true;
    }
    // The text is parsed a second time just to get the message, and only when the caller asked for
    // one.
    if (error) {
        ErrorSax sax;
        Json::sax_parse(text.begin(), text.end(), &sax);
        *error = sax.message.empty() ? "parse error" : sax.message;
    }
    return false;
}

// Indents by four spaces and leaves non-ASCII text unescaped. Invalid UTF-8 is written as the
// replacement character, where the default handler would throw.
std::string dumpJson(const Json& j) {
    return j.dump(4, ' ', false, Json::error_handler_t::replace);
}

namespace detail {

std::string joinErrors(const ReadContext& ctx) {
    std::string out;
    for (auto& e : ctx.errors()) {
        if (!out.empty()) out += "; ";
        out += e;
    }
    return out;
}

bool readRecordJson(const TypeInfo* type, void* obj, const Json& j, ReadContext& ctx) {
    if (noType(type, ctx)) return false;
    return readFields(*type, obj, j, ctx);
}

bool readRecordText(const TypeInfo* type, void* obj, std::string_view text, std::string* error) {
    return recordText(type, obj, text, error, {});
}

bool readRecordListJson(const TypeInfo* type, const Json& j, ReadContext& ctx, const Resize& resize,
                        const ElementAt& at) {
    if (noType(type, ctx)) return false;
    if (!j.is_array()) return ctx.error(std::string("expected a list, found ") + j.type_name()), false;
    // The target must have its final size before at(i) is called. An empty list resizes it to
    // zero.
    resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Puts the index on the context's path while the element is read; each push needs its pop,
        // or later errors would carry a wrong path.
        ctx.push(std::to_string(i));
        // The read stands left of && so that later elements are still read after a failure and all
        // their errors are collected.
        ok = readRecordJson(type, at(i), j[i], ctx) && ok;
        ctx.pop();
    }
    return ok;
}

bool readRecordListText(const TypeInfo* type, std::string_view text, std::string* error, const Resize& resize,
                        const ElementAt& at) {
    return listText(type, text, error, resize, at, {});
}

void recordToJson(const TypeInfo* type, const void* obj, Json& out) {
    // Starts as an empty object, so a null type gives {} and not null. Unlike reading, writing
    // reports no error for it.
    out = Json::object();
    WriteContext ctx;
    if (type) writeFields(*type, obj, out, ctx);
}

void recordListToJson(const TypeInfo* type, std::size_t count, const ConstElementAt& at, Json& out) {
    // Makes a count of zero come out as [], since a default Json value would be dumped as null.
    out = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        Json e;
        recordToJson(type, at(i), e);
        out.push_back(std::move(e));
    }
}

std::string writeRecordText(const TypeInfo* type, const void* obj) {
    Json j;
    recordToJson(type, obj, j);
    return dumpJson(j);
}

std::string writeRecordListText(const TypeInfo* type, std::size_t count, const ConstElementAt& at) {
    Json j;
    recordListToJson(type, count, at, j);
    return dumpJson(j);
}

bool loadRecordFile(const TypeInfo* type, void* obj, const std::filesystem::path& path, std::string* error) {
    auto text = readFile(path);
    // The comma expression sets the message and then returns false. An empty but readable file
    // gets past this and fails in the parser instead.
    if (!text) return setError(error, "cannot read '" + path.string() + "'"), false;
    return recordText(type, obj, *text, error, path.string());
}

bool loadRecordListFile(const TypeInfo* type, const std::filesystem::path& path, std::string* error,
                        const Resize& resize, const ElementAt& at) {
    auto text = readFile(path);
    if (!text) return setError(error, "cannot read '" + path.string() + "'"), false;
    return listText(type, *text, error, resize, at, path.string());
}

// Adds the final newline that dumpJson leaves out, and passes on the result and error of
// atomicWrite.
bool saveText(const std::filesystem::path& path, const std::string& text, std::string* error) {
    return atomicWrite(path, text + "\n", error);
}

} // namespace detail

} // namespace engine
