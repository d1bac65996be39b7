/*
 * Opens zip archives as sources of scenes and assets, packs folders into such archives, and keeps
 * the bundles a world has open. Both ways of opening end in check(), which goes through names,
 * sizes, manifest and a trial load of each scene before the caller gets the bundle. Reads go
 * through readEntry(), which holds the lock and counts the bytes again. packBundle() puts its own
 * output through the same opening before moving it into place. The registry ties a bundle's scenes
 * to the SceneManager, and unloading undoes that.
 */
#include "engine/bundle/Bundle.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/io/Files.h"
#include "engine/net/NetService.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <zip.h>

namespace engine {

namespace {
constexpr const char* kManifest = "manifest.json";
constexpr std::string_view kSceneSuffix = ".scene.json";
// Size of one read, and also the most that is reserved before any byte has been inflated.
constexpr std::size_t kReadBlock = 64 * 1024;

// The manifest and the JSON entries (scenes, prefabs, records) are text of a few MB at most.
bool isTextEntry(const std::string& name) {
    return name == kManifest || name.ends_with(".json");
}

// Checks a relative path piece by piece: "scenes/a.scene.json" is tested as "scenes" and
// "a.scene.json". For the folder entry "scenes/" the loop ends after the first piece, since start
// has reached the length of 7.
bool safeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start < name.size()) {
        auto slash = name.find('/', start);
        std::string seg = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos || !seg.empty()) // folder entries end with '/'
            if (!safeFileName(seg)) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}
// An array or a bare value is refused as well, because check() looks the manifest up by key.
bool parseManifest(const std::string& text, Json& out) {
    return parseJson(text, out) && out.is_object();
}

} // namespace

struct Bundle::Impl {
    zip_t* zip = nullptr;
    std::string memory; // backing bytes of an archive opened from memory
    ~Impl() {
        // The destructor body runs before the members are destroyed, so memory still exists while
        // libzip lets go of it.
        if (zip) zip_discard(zip);
    }
};

Bundle::~Bundle() = default;

// Drops the folders and the suffix: "levels/Dock.scene.json" gives "Dock". A file without the
// suffix keeps its full file name.
std::string Bundle::sceneName(const std::string& path) {
    auto slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.ends_with(kSceneSuffix) ? file.substr(0, file.size() - kSceneSuffix.size()) : file;
}

std::shared_ptr<Bundle> Bundle::openFile(const std::filesystem::path& file, std::string& error) {
    std::shared_ptr<Bundle> b(new Bundle());
    b->impl_ = std::make_unique<Impl>();
    b->name_ = file.filename().string();
    int code = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive whose headers
    // disagree fails here and not at a later read.
    b->impl_->zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!b->impl_->zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = b->name_ + ": not a bundle (" + zip_error_strerror(&ze) + ")";
        zip_error_fini(&ze);
        return nullptr;
    }
    if (!b->init(error)) return nullptr;
    return b;
}

std::shared_ptr<Bundle> Bundle::openMemory(std::string bytes, const std::string& name, std::string& error) {
    std::shared_ptr<Bundle> b(new Bundle());
    b->impl_ = std::make_unique<Impl>();
    b->impl_->memory = std::move(bytes);
    b->name_ = name;
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the bytes; it reads them where they lie. The pointer is
    // therefore taken only after the string has reached its final place in Impl.
    zip_source_t* src = zip_source_buffer_create(b->impl_->memory.data(), b->impl_->memory.size(), 0, &ze);
    if (src) b->impl_->zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!b->impl_->zip) {
        error = name + ": not a bundle (" + zip_error_strerror(&ze) + ")";
        // libzip takes over the source only when opening succeeds, so on failure it has to be
        // freed here.
        if (src) zip_source_free(src);
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    if (!b->init(error)) return nullptr;
    return b;
}

void Bundle::openFileAsync(World& world, const std::filesystem::path& file,
                           std::function<void(std::shared_ptr<Bundle>, const std::string&)> done) {
    struct Result {
        std::shared_ptr<Bundle> bundle;
        std::string error;
    };
    // The path is captured by value because the caller's reference may be gone when the task runs.
    // The cancel token is not looked at, so an opening that has begun runs to its end. On failure
    // done gets a null bundle and the reason.
    tasks(world).submit(
        [file](const CancelToken&) {
            Result r;
            r.bundle = openFile(file, r.error);
            return r;
        },
        [done](Result r) { done(r.bundle, r.error); });
}

bool Bundle::init(std::string& error) {
    // A bundle that cannot be held in memory is a rejected bundle, never the end of the program.
    try {
        return check(error);
    } catch (const std::bad_alloc&) {
        error = name_ + ": out of memory while opening";
        return false;
    }
}

// The order of steps matters: entries_ must be sorted before exists() is asked, and declaredSizes_
// filled before limitFor() is applied to entries that are not text. A failure leaves the members
// half filled, and both openers then drop the bundle.
bool Bundle::check(std::string& error) {
    zip_int64_t n = zip_get_num_entries(impl_->zip, 0);
    std::uint64_t declared = 0;
    std::vector<std::pair<std::string, zip_uint64_t>> sizes;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nm = zip_get_name(impl_->zip, static_cast<zip_uint64_t>(i), 0);
        // An entry without a name becomes the empty string, which the name check refuses.
        std::string name = nm ? nm : "";
        if (!safeEntryName(name)) {
            error = name_ + ": entry '" + name + "': unsafe name";
            return false;
        }
        // Folder entries have their names checked but are not listed, so exists() is false for
        // them.
        if (!name.empty() && name.back() == '/') continue;
        zip_stat_t st;
        if (zip_stat_index(impl_->zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE)) {
            error = name_ + ": entry '" + name + "': unreadable";
            return false;
        }
        declared += st.size;
        // Testing the single size first also covers a wrapped sum: with a limit of 100 and 60
        // declared so far, a size of 2^64 - 10 would wrap the total to 50, but the size alone is
        // already over the limit.
        if (st.size > limits_.totalBytes || declared > limits_.totalBytes) {
            error = name_ + ": entry '" + name + "': the bundle would inflate to more than " +
                    std::to_string(limits_.totalBytes) + " bytes";
            return false;
        }
        // Kept for later, because the limits of entries that are not text depend on the manifest,
        // which has not been read yet.
        sizes.emplace_back(name, st.size);
        entries_.push_back(name);
    }
    std::sort(entries_.begin(), entries_.end());
    if (!exists(kManifest)) {
        error = name_ + ": entry 'manifest.json': missing";
        return false;
    }
    std::string readError;
    // Can be read before the declared sizes are known, since the manifest counts as text and has a
    // fixed limit.
    auto manifest = readEntry(kManifest, &readError);
    if (!manifest) {
        error = name_ + ": entry 'manifest.json': " + readError;
        return false;
    }
    Json m;
    if (!parseManifest(*manifest, m)) {
        error = name_ + ": entry 'manifest.json': not a JSON object";
        return false;
    }
    // Refusing unknown keys turns a misspelled one into an error where it would otherwise be
    // ignored.
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key() != "name" && it.key() != "scenes" && it.key() != "version" && it.key() != "sizes") {
            error = name_ + ": entry 'manifest.json': unknown key '" + it.key() + "'";
            return false;
        }
    if (m.contains("sizes")) {
        const Json& declaredSizes = m["sizes"];
        if (!declaredSizes.is_object()) {
            error = name_ + ": entry 'manifest.json': sizes: expected an object of entry: bytes";
            return false;
        }
        for (auto it = declaredSizes.begin(); it != declaredSizes.end(); ++it) {
            // Passes 12 but not -1, 1.5 or "12", so the conversion below cannot meet a value of
            // another kind.
            if (!it.value().is_number_unsigned()) {
                error = name_ + ": entry 'manifest.json': sizes/" + it.key() + ": expected a number of bytes";
                return false;
            }
            declaredSizes_[it.key()] = it.value().get<std::uint64_t>();
        }
    }
    // Each entry within its own limit, by what its header says; reads check it again while inflating.
    for (auto& [name, size] : sizes)
        if (size > limitFor(name)) {
            error = name_ + ": entry '" + name + "': " + std::to_string(size) +
                    " bytes, more than its limit of " + std::to_string(limitFor(name));
            return false;
        }
    if (m.contains("name")) {
        if (!m["name"].is_string()) {
            error = name_ + ": entry 'manifest.json': name: expected a string";
            return false;
        }
        // From here on the manifest's name replaces the file name, both in error messages and in
        // registry lookups.
        name_ = m["name"].get<std::string>();
    }
    if (!m.contains("scenes") || !m["scenes"].is_array()) {
        error = name_ + ": entry 'manifest.json': scenes: expected a list of scene files";
        return false;
    }
    std::set<std::string> names;
    for (auto& s : m["scenes"]) {
        // The type is tested first because get<std::string>() throws on any other kind of value.
        if (!s.is_string() || !exists(s.get<std::string>()) ||
            !s.get<std::string>().ends_with(kSceneSuffix)) {
            error = name_ + ": entry 'manifest.json': scenes: '" +
                    (s.is_string() ? s.get<std::string>() : s.dump()) + "' is not a scene file of the bundle";
            return false;
        }
        // Scenes are registered by bare name, so "a/Main.scene.json" and "b/Main.scene.json" clash
        // even though their paths differ.
        if (!names.insert(sceneName(s.get<std::string>())).second) {
            error =
                name_ + ": entry 'manifest.json': two scenes named '" + sceneName(s.get<std::string>()) + "'";
            return false;
        }
        scenes_.push_back(s.get<std::string>());
    }
    // Every scene must load: build each in a scratch world and throw it away. A shared_ptr that does
    // not own this bundle lets the scratch load read through it.
    std::shared_ptr<DataSource> self(std::shared_ptr<DataSource>(), this);
    for (auto& path : scenes_) {
        // A new world for each scene, so nothing built for one can help the next to load.
        World scratch;
        std::string err;
        PreparedScene p = prepareScene(scratch, self, path, sceneName(path), err);
        if (!p) {
            error = name_ + ": entry '" + path + "': " + err;
            return false;
        }
        scratch.endLoad({});
    }
    return true;
}

// Text entries have a fixed limit whatever the manifest says. Others get their declared size,
// capped by the total: declared as 500, an entry may hold 500 bytes but not 501. Undeclared ones
// fall back to otherEntryBytes.
std::uint64_t Bundle::limitFor(const std::string& path) const {
    if (isTextEntry(path)) return limits_.textEntryBytes;
    auto it = declaredSizes_.find(path);
    return it != declaredSizes_.end() ? std::min(it->second, limits_.totalBytes) : limits_.otherEntryBytes;
}

std::optional<std::string> Bundle::read(const std::string& path) const {
    return readEntry(path, nullptr);
}

std::optional<std::string> Bundle::readEntry(const std::string& path, std::string* error) const {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Held for the whole read, because a zip_t and the files opened from it must not be used by
    // two threads at once.
    std::lock_guard lock(mutex_);
    zip_int64_t idx = zip_name_locate(impl_->zip, path.c_str(), 0);
    if (idx < 0) return fail("missing");
    zip_stat_t st;
    if (zip_stat_index(impl_->zip, static_cast<zip_uint64_t>(idx), 0, &st) != 0) return fail("unreadable");
    // The header's size is a claim: the bytes are counted as they inflate, never trusted ahead.
    const std::uint64_t limit = std::min<std::uint64_t>(st.size, limitFor(path));
    // After this test the limit equals the header's size: a header of 1000 against a limit of 800
    // stops here, while 700 against 800 goes on with 700.
    if (st.size > limit) return fail("larger than its limit");
    zip_file_t* f = zip_fopen_index(impl_->zip, static_cast<zip_uint64_t>(idx), 0);
    if (!f) return fail("unreadable");
    std::string out;
    try {
        // Reserves one block at most, so a large size in the header costs no memory until the
        // bytes really arrive.
        out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, kReadBlock)));
        char block[kReadBlock];
        for (;;) {
            zip_int64_t got = zip_fread(f, block, sizeof block);
            if (got < 0) {
                zip_fclose(f);
                return fail("does not inflate");
            }
            if (got == 0) break;
            // Tested before appending, so out never grows past the limit.
            if (out.size() + static_cast<std::uint64_t>(got) > limit) {
                zip_fclose(f);
                return fail("inflates to more than its " + std::to_string(limit) + " bytes");
            }
            out.append(block, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        // Each way out after zip_fopen_index closes f; otherwise the handle would stay open with
        // the archive.
        zip_fclose(f);
        return fail("out of memory");
    }
    zip_fclose(f);
    // Too many bytes are caught in the loop, too few here, so a returned entry has exactly the
    // size in its header.
    if (out.size() != st.size) return fail("shorter than its header says");
    return out;
}

bool Bundle::exists(const std::string& path) const {
    // Relies on check() having sorted entries_.
    return std::binary_search(entries_.begin(), entries_.end(), path);
}

std::vector<std::string> Bundle::list() const {
    return entries_;
}

bool packBundle(const std::filesystem::path& folder, const std::filesystem::path& out, std::string& error) {
    FolderSource src(folder);
    auto files = src.list();
    if (files.empty()) {
        error = folder.string() + ": no files to pack";
        return false;
    }
    std::string manifest;
    // A manifest already in the folder is packed as it is. In that case the string stays empty,
    // which is the sign further down not to add a generated one.
    if (!src.exists(kManifest)) {
        Json m = Json::object();
        m["name"] = out.filename().string();
        m["version"] = 1;
        m["scenes"] = Json::array();
        for (auto& f : files)
            if (f.ends_with(kSceneSuffix)) m["scenes"].push_back(f);
        // What each entry that is not text may inflate to.
        m["sizes"] = Json::object();
        for (auto& f : files)
            if (!isTextEntry(f))
                if (auto size = fileSize(folder / f)) m["sizes"][f] = *size;
        manifest = m.dump(4);
    }
    // Written next to the target so that the final rename stays within one file system. ZIP_EXCL
    // below refuses a name that is already taken.
    auto tmp = tempNameBeside(out);
    int code = 0;
    zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!z) {
        error = out.string() + ": cannot create the bundle";
        return false;
    }
    // Sources must outlive zip_close, which does the writing.
    std::vector<std::string> keep;
    // The reservation is needed for correctness: libzip keeps pointers into these strings, and
    // short strings store their bytes inside the object, so a reallocation would move them. The
    // extra one is for the generated manifest.
    keep.reserve(files.size() + 1);
    auto add = [&](const std::string& name, std::string bytes) {
        keep.push_back(std::move(bytes));
        zip_source_t* s = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
        return s && zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0;
    };
    bool ok = true;
    if (!manifest.empty()) ok = add(kManifest, manifest);
    for (auto& f : files) {
        auto bytes = src.read(f);
        if (!bytes || !add(f, std::move(*bytes))) {
            error = out.string() + ": cannot add '" + f + "'";
            ok = false;
            break;
        }
    }
    // A failed zip_close leaves the archive handle alive, so it is discarded in both failure
    // cases. After a successful close it must not be touched.
    if (!ok || zip_close(z) != 0) {
        if (ok) error = out.string() + ": cannot write the bundle";
        zip_discard(z);
        std::filesystem::remove(tmp);
        return false;
    }
    std::string check;
    // Runs the full opening checks, trial scene loads included. Until they pass, a bundle already
    // at the target path stays as it was.
    if (!Bundle::openFile(tmp, check)) {
        error = check;
        std::filesystem::remove(tmp);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        error = out.string() + ": " + ec.message();
        std::filesystem::remove(tmp);
        return false;
    }
    return true;
}

namespace {
// The registry needs its world to be constructed, so the world stores this holder and of() fills
// it on first use.
struct BundleRegistryHolder {
    std::unique_ptr<BundleRegistry> registry;
};
} // namespace

BundleRegistry& BundleRegistry::of(World& world) {
    auto& h = world.store<BundleRegistryHolder>();
    if (!h.registry) h.registry = std::make_unique<BundleRegistry>(world);
    return *h.registry;
}

std::shared_ptr<Bundle> BundleRegistry::open(const std::filesystem::path& file, std::string& error) {
    auto b = Bundle::openFile(file, error);
    if (!b) return nullptr;
    // The name can come from the manifest, so it is known only after opening. If it is already
    // taken, the new bundle is dropped and the registered one returned, even when it came from
    // another file.
    if (auto existing = find(b->name())) return existing;
    add(b);
    return b;
}

void BundleRegistry::add(const std::shared_ptr<Bundle>& bundle) {
    // A bundle whose name is taken is ignored, and its scenes are not registered.
    if (find(bundle->name())) return;
    bundles_.push_back(bundle);
    auto& sm = SceneManager::of(world_);
    for (auto& p : bundle->scenePaths())
        sm.registerScene(Bundle::sceneName(p), bundle, p);
}

std::shared_ptr<Bundle> BundleRegistry::find(const std::string& name) const {
    for (auto& b : bundles_)
        if (b->name() == name) return b;
    return nullptr;
}

void BundleRegistry::unload(const std::string& name, bool unloadAllLoadedObjects) {
    // This shared_ptr keeps the bundle alive to the end of the function, so the raw pointers
    // passed on below stay valid.
    auto b = find(name);
    if (!b) return;
    // Without the flag, scenes that are already loaded stay; only the registrations and the cached
    // assets go.
    if (unloadAllLoadedObjects) {
        std::set<std::string> names;
        for (auto& p : b->scenePaths())
            names.insert(Bundle::sceneName(p));
        for (Scene* s : world_.loadedScenes())
            if (!s->isPersistent() && names.count(s->name()) && s->path().size() && b->exists(s->path()))
                world_.unloadSceneNow(*s);
    }
    // Both calls find what belongs to the bundle by its address, so they run before the registry
    // gives up its reference. Code that still holds the bundle can go on reading from it.
    SceneManager::of(world_).unregisterSource(b.get());
    world_.store<AssetCache>().dropSource(b.get());
    std::erase(bundles_, b);
}

} // namespace engine
