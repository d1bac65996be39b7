/*
 * Reads a scene file and, depth first, the files it includes, checking their outer shape: known
 * top-level keys, layer numbers, and the JSON kinds of the includes, prefabs and objects entries.
 * What stands inside an object or template is left to the builder. Each included file hands its
 * prefabs and layers up to the file that includes it, so the root ends with one table of each. One
 * walk state is shared by the whole recursion, and the first error ends it with null.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Layers.h"
#include "engine/data/JsonRecord.h"
#include "engine/scene/SceneBuilder.h"

#include <set>

namespace engine {

namespace {

const std::set<std::string> kTopKeys = {"objects", "prefabs", "includes", "layers"};

// Include chains and trees are bounded, so a small bundle can neither take the stack nor have files
// parsed again and again through includes that share includes.
constexpr std::size_t kMaxIncludeDepth = 256;
constexpr int kMaxIncludedFiles = 4096;

// State of one parseSceneFile call. The stack holds just the open chain, while files counts parses
// and never goes down, so a file included from two places counts twice.
struct IncludeWalk {
    std::vector<std::string> stack; // the files being parsed, outermost first
    int files = 0;
};

std::shared_ptr<const SceneFile> parseRec(const std::shared_ptr<DataSource>& source, const std::string& path,
                                          IncludeWalk& walk, std::string& error) {
    auto& stack = walk.stack;
    for (auto& s : stack)
        if (s == path) {
            error = path + ": includes itself";
            return nullptr;
        }
    // With 256 files open the next is refused before it is read. The stack can't be empty here, so
    // front() is the root file.
    if (stack.size() >= kMaxIncludeDepth) {
        error = stack.front() + ": includes nest deeper than " + std::to_string(kMaxIncludeDepth) +
                " files (at " + path + ")";
        return nullptr;
    }
    if (++walk.files > kMaxIncludedFiles) {
        error = stack.front() + ": includes more than " + std::to_string(kMaxIncludedFiles) + " files (at " +
                path + ")";
        return nullptr;
    }
    auto text = source->read(path);
    if (!text) {
        error = path + ": missing scene file in " + source->describe();
        return nullptr;
    }
    auto file = std::make_shared<SceneFile>();
    file->source = source;
    file->path = path;
    std::string why;
    if (!parseJson(*text, file->doc, &why)) {
        error = path + ": not valid JSON: " + why;
        return nullptr;
    }
    if (!file->doc.is_object()) {
        error = path + ": a scene file is a JSON object";
        return nullptr;
    }
    for (auto it = file->doc.begin(); it != file->doc.end(); ++it)
        if (!kTopKeys.count(it.key())) {
            error = path + ": unknown key '" + it.key() + "'";
            return nullptr;
        }
    if (file->doc.contains("layers")) {
        const Json& l = file->doc["layers"];
        if (!l.is_object()) {
            error = path + ": layers: expected an object of name: number";
            return nullptr;
        }
        for (auto it = l.begin(); it != l.end(); ++it) {
            // The integer test must come first: get<int>() throws on a string and would cut 8.5
            // down to 8.
            if (!it.value().is_number_integer() || it.value().get<int>() < 8 || it.value().get<int>() > 31) {
                error = path + ": layers/" + it.key() + ": a scene layer is a number from 8 to 31";
                return nullptr;
            }
            file->layers[it.key()] = it.value().get<int>();
        }
    }
    // A file is on the stack just while its includes are parsed. The chain a, b, a is refused, but
    // a may include b and c that both include d; d is then parsed twice.
    stack.push_back(path);
    if (file->doc.contains("includes")) {
        const Json& inc = file->doc["includes"];
        if (!inc.is_array()) {
            error = path + ": includes: expected a list of file names";
            return nullptr;
        }
        for (auto& i : inc) {
            if (!i.is_string()) {
                error = path + ": includes: expected a list of file names";
                return nullptr;
            }
            auto joined = joinDataPath(path, i.get<std::string>());
            if (!joined) {
                error = path + ": includes: bad file name '" + i.get<std::string>() + "'";
                return nullptr;
            }
            auto child = parseRec(source, *joined, walk, error);
            if (!child) return nullptr;
            // A later include replaces an earlier one's prefab of the same name. For layers
            // emplace keeps what is there: the file's own number first, then the first include's.
            for (auto& [n, d] : child->prefabs)
                file->prefabs[n] = d;
            for (auto& [n, l] : child->layers)
                file->layers.emplace(n, l);
            // The definitions copied above point into the child's doc, so the child must live as
            // long as this file.
            file->includes.push_back(child);
        }
    }
    stack.pop_back();
    if (file->doc.contains("prefabs")) {
        const Json& p = file->doc["prefabs"];
        if (!p.is_object()) {
            error = path + ": prefabs: expected an object of name: template";
            return nullptr;
        }
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.value().is_object()) {
                error = path + ": prefabs/" + it.key() + ": a template is an object";
                return nullptr;
            }
            // Entered after the includes, so an own template wins over an included one of the same
            // name. It holds raw pointers into this file's doc, which must not change from here
            // on.
            file->prefabs[it.key()] = SceneFile::PrefabDef{file.get(), &it.value()};
        }
    }
    if (file->doc.contains("objects") && !file->doc["objects"].is_array()) {
        error = path + ": objects: expected a list";
        return nullptr;
    }
    return file;
}

} // namespace

std::shared_ptr<const SceneFile> parseSceneFile(const std::shared_ptr<DataSource>& source,
                                                const std::string& path, std::string& error) {
    IncludeWalk walk;
    return parseRec(source, path, walk, error);
}

} // namespace engine
