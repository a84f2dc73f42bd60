#pragma once
// Images: a sprite (or, without one, a plain rectangle of the colour), drawn whole,
// nine-sliced by the sprite's border, or filled part way (health and battle bars).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

}  // namespace engine::ui

template <>
struct engine::ui::EnumNames<engine::ui::ImageType> {
    static constexpr std::pair<ImageType, const char*> table[] = {
        {ImageType::Simple, "simple"}, {ImageType::Sliced, "sliced"}, {ImageType::Filled, "filled"}};
};
template <>
struct engine::ui::EnumNames<engine::ui::FillMethod> {
    static constexpr std::pair<FillMethod, const char*> table[] = {{FillMethod::Horizontal, "horizontal"},
                                                                   {FillMethod::Vertical, "vertical"}};
};
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::ImageType)
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::FillMethod)

namespace engine::ui {

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;  // "imageType" in content
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;     // 0: from the left (bottom); 1: from the right (top)
    float fillAmount = 1;   // 0..1
    bool preserveAspect = false;

    // The rectangle the sprite is drawn in (the element's, narrowed when keeping the aspect).
    Rect drawRect() const;

    // "color", "fillAmount".
    bool setAnimatedProperty(std::string_view name, const float* values, int count) override;
    static void reflect(TypeBuilder<Image>& t);

protected:
    void populateMesh(UiMesh& mesh, const MeshContext& ctx) override;

private:
    void addSliced(UiMesh& mesh, const Rect& r, const Color& c) const;
};

}  // namespace engine::ui
