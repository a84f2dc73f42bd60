#include "game/data/LevelDataCheck.h"

#include <fmt/format.h>

namespace Vexhold {

namespace {

// The number of templates in `folder`, or -1 with `why` set when one of them is broken.
int templatesIn(const char* folder, std::string& why) {
    std::string skipped;
    const auto all = engine::content().loadAll<const engine::Template>(folder, &skipped);
    if (!skipped.empty()) {
        why = fmt::format("the template \"{}\" failed to load, and the level data matches the {} folder by position",
                          engine::oneLine(skipped), folder);
        return -1;
    }
    return static_cast<int>(all.size());
}

}  // namespace

std::string checkLevelDataAgainstFolders(const LevelData& data, bool* brokenTemplate) {
    std::string why;
    const int knights = templatesIn("Knights", why);
    const int enemies = knights < 0 ? -1 : templatesIn("Enemies", why);
    if (brokenTemplate) *brokenTemplate = knights < 0 || enemies < 0;
    if (knights < 0 || enemies < 0) return why;
    auto sized = [](const char* list, size_t have, int want) {
        return static_cast<int>(have) == want
                   ? std::string()
                   : fmt::format("the level data's {} has {} entries for {} templates", list, have, want);
    };
    if (auto e = sized("list_knightCosts (Knights folder)", data.list_knightCosts.size(), knights); !e.empty()) return e;
    if (auto e = sized("list_enemyCosts (Enemies folder)", data.list_enemyCosts.size(), enemies); !e.empty()) return e;
    for (size_t i = 0; i < data.levels.size(); ++i) {
        const size_t n = data.levels[i].list_knightEnable.size();
        if (static_cast<int>(n) != knights)
            return fmt::format("level {}'s list_knightEnable has {} entries for the {} templates of the Knights folder", i + 1, n, knights);
    }
    return {};
}

}  // namespace Vexhold
