#include "engine/content/scenes.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::scenes {

namespace {

// Reads a scene file into off-line trees; null trees and error lines when it is broken.
bool readScene(std::string_view name, std::vector<std::unique_ptr<Object>>& roots) {
    const std::string file = content().sceneFile(name);
    const std::string shown = fmt::format("scenes/{}.json", oneLine(name));
    if (file.empty()) {
        log::error(fmt::format("{} leads outside the content folder; the scene is not loaded", shown));
        return false;
    }
    JsonError err;
    auto doc = readJsonFile(file, shown, err);
    if (!doc) {
        log::error(err.text());
        return false;
    }
    LoadContext ctx;
    ctx.doc = &*doc;
    ctx.file = shown;
    ctx.content = &content();
    const Json& j = doc->root;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ctx.errorAt("/objects", "expected the scene's list of \"objects\"");
    } else {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "objects" && it.key() != "type") ctx.errorAt("/" + it.key(), "unknown scene key");
        LoadContext::Scope s(ctx, "objects");
        for (size_t i = 0; i < j["objects"].size(); ++i) {
            LoadContext::Scope si(ctx, i);
            if (auto o = buildObject(j["objects"][i], ctx)) roots.push_back(std::move(o));
        }
        ctx.resolveObject = [&roots](const std::string& path) -> Object* {
            const size_t slash = path.find('/');
            const std::string first = path.substr(0, slash);
            for (auto& r : roots) {
                if (r->name() != first) continue;
                if (slash == std::string::npos) return r.get();
                if (Object* o = r->findChild(path.substr(slash + 1))) return o;
            }
            // Objects kept across scene loads can be named too; the rest of the running scene
            // goes when this one comes in, and a reference to it would read empty.
            Object* o = world().findByPath(path);
            return o && o->root().keptAcrossScenes() ? o : nullptr;
        };
        ctx.explainUnresolved = [](const std::string& path) -> std::string {
            if (!world().findByPath(path)) return {};
            return fmt::format("\"{}\" belongs to the scene being left, which unloads it; only objects kept across "
                               "scene loads can be named from another scene",
                               path);
        };
        ctx.runFixups();
    }
    ctx.logErrors();
    if (!ctx.ok()) {
        log::detail(fmt::format("Scene \"{}\" was not loaded", oneLine(name)));
        roots.clear();
        return false;
    }
    return true;
}

bool known(std::string_view name) {
    if (content().buildIndexOf(name) >= 0) return true;
    log::error(fmt::format("Scene \"{}\" is not in the build list", oneLine(name)));
    return false;
}

}  // namespace

int count() { return static_cast<int>(content().buildList().size()); }

std::string nameAt(int i) {
    const auto& l = content().buildList();
    return i >= 0 && i < static_cast<int>(l.size()) ? l[i] : std::string();
}

int buildIndexOf(std::string_view name) { return content().buildIndexOf(name); }

bool loadNow(std::string_view name) {
    if (!known(name)) return false;
    std::vector<std::unique_ptr<Object>> roots;
    if (!readScene(name, roots)) return false;
    World& w = world();
    w.unloadScene();
    w.setActiveScene(std::string(name), buildIndexOf(name));
    // Every object exists before any creation call runs, so they can find each other.
    w.adoptAll(std::move(roots));
    w.notifySceneLoaded();
    log::info(fmt::format("Scene \"{}\" loaded", oneLine(name)));
    return true;
}

bool load(std::string_view name) {
    if (!known(name)) return false;
    std::string n(name);
    // Captures an owned copy, since the caller's text may be gone by the end of the frame. True
    // means only that the load was queued; a broken file shows up later, in the log.
    world().atEndOfFrame([n] { loadNow(n); });
    return true;
}

bool load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= count()) {
        log::error(fmt::format("Scene build index {} is out of range (0 to {})", buildIndex, count() - 1));
        return false;
    }
    return load(nameAt(buildIndex));
}

std::string activeName() { return world().activeSceneName(); }
int activeIndex() { return world().activeSceneIndex(); }

}  // namespace engine::scenes
