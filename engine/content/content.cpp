#include "engine/content/content.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"

#ifndef VEXHOLD_SOURCE_CONTENT_DIR
#define VEXHOLD_SOURCE_CONTENT_DIR ""
#endif

namespace fs = std::filesystem;

namespace engine {

// The static string gives the returned reference something that outlives the call when there is no
// tree.
const std::string& Template::name() const {
    static const std::string none;
    return root ? root->name() : none;
}

Content& Content::instance() {
    static Content c;
    return c;
}

std::string Content::defaultRoot(const char* argv0) {
    std::error_code ec;
    if (argv0 && *argv0) {
        const fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
        // A folder counts only when it holds "scenes". For /opt/g/bin/app the tries are
        // /opt/g/bin/content, /opt/g/content, then /opt/g/share/vexhold/content.
        for (const fs::path& cand : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content",
                                     exe.parent_path().parent_path() / "share" / "vexhold" / "content"}) {
            if (fs::is_directory(cand / "scenes", ec)) return cand.string();
        }
    }
    return VEXHOLD_SOURCE_CONTENT_DIR;
}

bool Content::setRoot(const std::string& dir, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        if (error) *error = fmt::format("content folder \"{}\" does not exist", dir);
        return false;
    }
    root_ = dir;
    index_.clear();
    unreadable_.clear();
    clearCache();
    const fs::path res = fs::path(dir) / "resources";
    if (fs::is_directory(res, ec)) {
        const fs::path inside = fs::weakly_canonical(res, ec);
        for (auto it = fs::recursive_directory_iterator(res, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const bool folder = it->is_directory(ec);
            // A folder is content only when it is named like a file ("Arrow impact.json"):
            // where a file was meant, loading it says why it is not read.
            if (folder && it->path().extension().empty()) continue;
            // By the names in the folder: fs::relative would follow links to where they lead.
            const fs::path rel = it->path().lexically_relative(res);
            std::string key = rel.parent_path().empty() ? rel.stem().string() : (rel.parent_path() / rel.stem()).generic_string();
            const std::string ext = it->path().extension().string();
            if (ext == ".txt" || ext == ".md") continue;  // notes and licences beside the assets
            const std::string shown = it->path().lexically_relative(dir).generic_string();
            if (folder) {
                unreadable_.emplace(key, shown + " is a folder, not a file; it is not read");
                continue;
            }
            // A link to a file elsewhere, or a FIFO or device, is never read; loading it says why.
            if (!it->is_regular_file(ec)) {
                unreadable_.emplace(key, shown + " is not a regular file (a device, FIFO or socket); it is not read");
                continue;
            }
            if (!isWithin(it->path(), inside)) {
                unreadable_.emplace(key, shown + " leads outside the content folder; it is not read");
                continue;
            }
            index_.emplace(key, it->path().string());
        }
    }
    buildList_.clear();
    buildListBroken_ = false;
    const fs::path build = fs::path(dir) / "scenes" / "build.json";
    JsonError err;
    if (auto doc = readJsonFile(build.string(), "scenes/build.json", err)) {
        const Json& list = doc->root.contains("scenes") ? doc->root["scenes"] : Json();
        if (list.is_array()) {
            // Scenes are found by their place in the list, so one bad name refuses it all.
            for (size_t i = 0; i < list.size() && !buildListBroken_; ++i) {
                const std::string at = fmt::format("scenes/build.json:{}: field 'scenes/{}'", doc->lineOf(fmt::format("/scenes/{}", i)), i);
                if (!list[i].is_string()) {
                    log::error(at + ": expected a scene name");
                    buildListBroken_ = true;
                } else if (const std::string name = list[i].get<std::string>(); !isContentName(name)) {
                    log::error(fmt::format("{}: \"{}\" is not a scene name: a name stays inside the scenes folder", at, oneLine(name)));
                    buildListBroken_ = true;
                } else if (!fs::is_regular_file(fs::path(dir) / "scenes" / (name + ".json"), ec)) {
                    // Every scene the list names is there: a missing one is a broken tree,
                    // whichever scene a run happens to load.
                    log::error(fmt::format("{}: there is no scene file scenes/{}.json", at, oneLine(name)));
                    buildListBroken_ = true;
                } else {
                    buildList_.push_back(name);
                }
            }
            if (buildListBroken_) buildList_.clear();
        } else {
            log::error("scenes/build.json:1: field 'scenes': expected a list of scene names");
            buildListBroken_ = true;
        }
    } else if (fs::exists(build, ec)) {
        log::error(err.text());
        buildListBroken_ = true;
    }
    return true;
}

// Registering an extension again replaces its loader.
void Content::registerFileType(const std::string& extension, FileLoader loader) { fileLoaders_[extension] = std::move(loader); }

// A file that is there but never read still exists: loading it says why it is not read.
bool Content::exists(std::string_view p) const { return index_.find(p) != index_.end() || unreadable_.find(p) != unreadable_.end(); }

std::string Content::fileOf(std::string_view p) const {
    auto it = index_.find(p);
    return it == index_.end() ? std::string() : it->second;
}

std::vector<std::string> Content::list(std::string_view folder) const {
    std::vector<std::string> out;
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    auto gather = [&](const auto& names) {
        for (auto it = names.lower_bound(prefix); it != names.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0) break;
            if (it->first.find('/', prefix.size()) != std::string::npos) continue;  // deeper folders
            out.push_back(it->first);
        }
    };
    // Files that are never read are listed too, so that loading them says why.
    gather(index_);
    gather(unreadable_);
    // Byte order of the whole path; within one folder that is the byte order of the names.
    std::sort(out.begin(), out.end());
    return out;
}

void Content::clearCache() {
    cache_.clear();
    failed_.clear();
    broken_.clear();
}

std::shared_ptr<Asset> Content::loadAsset(std::string_view contentPath) {
    if (auto it = cache_.find(contentPath); it != cache_.end()) return it->second;
    if (failed_.count(contentPath)) return nullptr;
    const std::string key(contentPath);
    auto it = index_.find(contentPath);
    if (it == index_.end()) {
        failed_[key] = true;
        if (auto why = unreadable_.find(contentPath); why != unreadable_.end()) {
            log::error(oneLine(why->second));
            broken_.insert(key);
        }
        return nullptr;
    }
    const std::string file = it->second;
    const std::string shown = fs::path(file).lexically_relative(root_).generic_string();
    const std::string ext = fs::path(file).extension().string();
    std::shared_ptr<Asset> asset;
    if (ext == ".json") {
        JsonError err;
        auto doc = readJsonFile(file, shown, err);
        if (!doc) {
            log::error(err.text());
        } else {
            // Guard against a file that refers to itself while it loads.
            failed_[key] = true;
            LoadContext ctx;
            asset = readJsonAsset(*doc, key, ctx);
            failed_.erase(key);
            ctx.logErrors();
            if (!ctx.ok()) asset.reset();
        }
    } else if (auto l = fileLoaders_.find(ext); l != fileLoaders_.end()) {
        std::string error;
        asset = l->second(file, error);
        if (!asset) log::error(oneLine(fmt::format("{}: {}", shown, error.empty() ? "cannot be loaded" : error)));
    } else {
        log::error(oneLine(fmt::format("{}: no loader for \"{}\" files", shown, ext)));
    }
    if (!asset) {
        failed_[key] = true;
        broken_.insert(key);
        return nullptr;
    }
    asset->setContentPath(key);
    cache_[key] = asset;
    return asset;
}

std::shared_ptr<Asset> Content::loadJsonAsset(const JsonDocument& doc, const std::string& contentPath,
                                             std::vector<std::string>& errors) {
    LoadContext ctx;
    auto asset = readJsonAsset(doc, contentPath, ctx);
    errors = ctx.errors;
    return asset;
}

std::shared_ptr<Asset> Content::readJsonAsset(const JsonDocument& doc, const std::string& contentPath, LoadContext& ctx) {
    ctx.doc = &doc;
    ctx.file = doc.file;
    ctx.content = this;
    const Json& j = doc.root;
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.errorAt("/type", "expected the asset's \"type\"");
        return nullptr;
    }
    const std::string type = j["type"].get<std::string>();
    if (type == "Template") {
        auto t = std::make_shared<Template>();
        Json recipe = j;
        recipe.erase("type");
        ctx.resolveObject = [&t](const std::string& path) -> Object* {
            if (!t->root) return nullptr;
            if (path.empty() || path == ".") return t->root.get();
            return t->root->findChild(path);
        };
        t->root = buildObject(recipe, ctx);
        if (t->root) ctx.runFixups();
        if (!ctx.ok() || !t->root) return nullptr;
        if (!j.contains("name")) t->root->setName(fs::path(contentPath).filename().string());
        return t;
    }
    const TypeInfo* info = registry().find(type);
    if (!info || info->kind != TypeKind::Asset || !info->makeAsset) {
        ctx.errorAt("/type", fmt::format("unknown asset type \"{}\"", type));
        return nullptr;
    }
    auto asset = info->makeAsset();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        LoadContext::Scope s(ctx, it.key());
        const FieldInfo* f = info->field(it.key());
        if (!f) {
            if (info->afterLoad) continue;  // the asset reads the rest itself
            ctx.error(fmt::format("unknown field of {}", info->name));
            continue;
        }
        f->load(asset.get(), it.value(), ctx);
    }
    ctx.resolveObject = [](const std::string&) -> Object* { return nullptr; };
    ctx.runFixups();
    asset->setContentPath(contentPath);
    if (ctx.ok() && info->afterLoad) info->afterLoad(*asset, j, ctx);
    return ctx.ok() ? asset : nullptr;
}

std::string Content::sceneFile(std::string_view sceneName) const {
    // Only names in the build list become files, and only files inside the scenes folder.
    if (buildIndexOf(sceneName) < 0) return {};
    std::error_code ec;
    const fs::path scenes = fs::weakly_canonical(fs::path(root_) / "scenes", ec);
    const fs::path file = fs::path(root_) / "scenes" / (std::string(sceneName) + ".json");
    return isWithin(file, scenes) ? file.string() : std::string();
}

bool isContentName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isWithin(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return false;
    auto f = folder.begin();
    auto r = real.begin();
    for (; f != folder.end(); ++f, ++r)
        if (r == real.end() || *f != *r) return false;
    return true;
}

// A scene listed twice answers with its first position.
int Content::buildIndexOf(std::string_view sceneName) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == sceneName) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
