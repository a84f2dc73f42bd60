#pragma once
// Authored content: an index of content/resources (content paths are file paths under it,
// without the extension: "Knights/Knight 1", "Level data"), loading and caching of assets,
// templates (stored object trees) and the build list of scenes.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"

namespace engine {

// A stored object tree, instantiated to make scene objects.
class Template : public Asset {
public:
    std::unique_ptr<Object> root;
    const std::string& name() const;
};

class Content {
public:
    using FileLoader = std::function<std::shared_ptr<Asset>(const std::string& file, std::string& error)>;

    static Content& instance();

    // Points the index at a content folder (with resources/ and scenes/ in it).
    bool setRoot(const std::string& dir, std::string* error = nullptr);
    const std::string& root() const { return root_; }
    // The content folder this build was made from, or the one beside the executable.
    static std::string defaultRoot(const char* argv0);

    // Loaders for binary files by extension (".wav", ".png"); JSON files say their type.
    void registerFileType(const std::string& extension, FileLoader loader);

    bool exists(std::string_view contentPath) const;
    // The file behind a content path, or "" when the index has none.
    std::string fileOf(std::string_view contentPath) const;
    // Content paths directly inside a folder, in byte order of their names.
    std::vector<std::string> list(std::string_view folder) const;

    // Loads (once) and returns an asset, or null when it is missing or broken; a broken
    // file is reported in one error line naming the file, line and field. The asset is
    // cached and shared by every later load of the same path: read it through
    // load<const T> and keep what one scene or battle changes beside it.
    std::shared_ptr<Asset> loadAsset(std::string_view contentPath);
    template <class T>
    std::shared_ptr<T> load(std::string_view contentPath) {
        return std::dynamic_pointer_cast<T>(loadAsset(contentPath));
    }
    // Every asset of type T directly in `folder`, in byte order of their names (assets of
    // other types are left out). Folders are read by position (rosters, tables), so a
    // broken file makes the list empty rather than moving the others up a place; `skipped`
    // (when given) then names it.
    template <class T>
    std::vector<std::shared_ptr<T>> loadAll(std::string_view folder, std::string* skipped = nullptr) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& p : list(folder)) {
            auto a = loadAsset(p);
            if (!a) {
                if (skipped) *skipped = p;
                return {};
            }
            if (auto t = std::dynamic_pointer_cast<T>(std::move(a))) out.push_back(std::move(t));
        }
        return out;
    }
    // True for a content path whose file exists but could not be loaded (reported once).
    bool isBroken(std::string_view contentPath) const { return broken_.count(contentPath) > 0; }
    // Every content path refused since the cache was last cleared.
    const std::set<std::string, std::less<>>& brokenAssets() const { return broken_; }
    // Forgets loaded assets (tests; a content folder that changed).
    void clearCache();

    // Loads an asset from JSON text (used for files and by tests).
    std::shared_ptr<Asset> loadJsonAsset(const JsonDocument& doc, const std::string& contentPath, std::vector<std::string>& errors);

    // Scene files and the build list.
    std::string sceneFile(std::string_view sceneName) const;
    const std::vector<std::string>& buildList() const { return buildList_; }
    // True when scenes/build.json is there but could not be read (said in an error line).
    bool buildListBroken() const { return buildListBroken_; }
    int buildIndexOf(std::string_view sceneName) const;

private:
    // Reads an asset, leaving its errors in `ctx`.
    std::shared_ptr<Asset> readJsonAsset(const JsonDocument& doc, const std::string& contentPath, LoadContext& ctx);
    std::string root_;
    std::map<std::string, std::string, std::less<>> index_;  // content path -> file
    // Entries that are never read, and why: links that lead out of the folder, FIFOs and
    // devices where a file should be.
    std::map<std::string, std::string, std::less<>> unreadable_;
    std::map<std::string, FileLoader> fileLoaders_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
    std::map<std::string, bool, std::less<>> failed_;
    std::set<std::string, std::less<>> broken_;
    std::vector<std::string> buildList_;
    bool buildListBroken_ = false;
};

inline Content& content() { return Content::instance(); }

// True for a name that stays inside its content folder: no "." or ".." part, no
// leading "/", no backslash or control character.
bool isContentName(std::string_view name);
// True when `file`, with its links followed, lies inside `folder` (a canonical path).
bool isWithin(const std::filesystem::path& file, const std::filesystem::path& folder);

// Builds the object tree described by a JSON object recipe (name, tag, layer, active,
// position, rotation, scale, components, children, template), off-line: no callbacks run.
// References are resolved by LoadContext::resolveObject once the caller runs the fixups.
std::unique_ptr<Object> buildObject(const Json& recipe, LoadContext& ctx);

// A deep copy of `original` (off-line) whose inner references point into the copy.
std::unique_ptr<Object> cloneTree(const Object& original, CopyContext& ctx);

// Copies of templates and scene objects, brought to life in the running scene and named
// after the original followed by "(Clone)".
Object& instantiate(const Object& original, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
Object& instantiate(const Template& t, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
// Keeps the original's own local pose, under `parent` when given.
Object& instantiate(const Object& original, Object* parent = nullptr);
Object& instantiate(const Template& t, Object* parent = nullptr);

}  // namespace engine
