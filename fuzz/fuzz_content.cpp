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

// Every number a loaded file hands on lies in the loader's default range (stated ranges
// are narrower), so no accepted value can overflow what is computed from it.
void checkNumbers(const engine::Json& j) {
    if (j.is_number() && !engine::NumberRange{}.contains(j.get<double>())) std::abort();
    if (j.is_structured())
        for (const auto& e : j) checkNumbers(e);
}

void dumpTree(const engine::Object& o) {
    for (const auto& c : o.components())
        if (const engine::TypeInfo* t = engine::registry().typeOf(*c)) checkNumbers(engine::registry().dumpFields(*t, c.get()));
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
    for (const std::string& e : errors) {
        if (e.rfind("resources/Fuzz/input.json:", 0) != 0 && e.find("resources/") != 0) std::abort();
        if (e.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos) std::abort();  // one line each
    }
    if (auto t = std::dynamic_pointer_cast<engine::Template>(asset); t && t->root) {
        engine::CopyContext ctx;
        auto copy = engine::cloneTree(*t->root, ctx);
        if (!copy) std::abort();
        dumpTree(*t->root);
        dumpTree(*copy);
    }
    return 0;
}
