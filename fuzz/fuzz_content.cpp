// libFuzzer target: the content loader. Each input is one content file: an asset of any
// registered type or a template, read against the game's own content folder. Templates
// are then copied and every field of every component dumped, as the driver shows them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/register_types.h"

namespace {

void dumpTree(const engine::Object& o) {
    for (const auto& c : o.components())
        if (const engine::TypeInfo* t = engine::registry().typeOf(*c)) (void)engine::registry().dumpFields(*t, c.get()).dump();
    for (size_t i = 0; i < o.childCount(); ++i) dumpTree(*o.child(i));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsole(false);
    engine::registerEngineTypes();
    Vexhold::registerAllTypes();
    const char* dir = std::getenv("VEXHOLD_FUZZ_CONTENT");
    if (!engine::content().setRoot(dir && *dir ? dir : VEXHOLD_FUZZ_CONTENT_DIR)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonError err;
    auto doc = engine::parseJson(text, "resources/Fuzz/input.json", err);
    if (!doc) return 0;
    std::vector<std::string> errors;
    auto asset = engine::content().loadJsonAsset(*doc, "Fuzz/input", errors);
    if (asset && !errors.empty()) std::abort();  // a refused file is never half used
    for (const std::string& e : errors)
        if (e.rfind("resources/Fuzz/input.json:", 0) != 0 && e.find("resources/") != 0) std::abort();
    if (auto t = std::dynamic_pointer_cast<engine::Template>(asset); t && t->root) {
        engine::CopyContext ctx;
        auto copy = engine::cloneTree(*t->root, ctx);
        if (!copy) std::abort();
        dumpTree(*t->root);
        dumpTree(*copy);
    }
    return 0;
}
