#pragma once
// Shadow and outline: copies of a graphic's quads, offset and recoloured, drawn behind it.
// Effects apply in the order of the object's components; switch one off with its enabled
// flag ("enabled": false in content).
#include "engine/ui/graphic.h"

namespace engine::ui {

class Shadow : public MeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // local units, y up
    bool useGraphicAlpha = true;

    void modifyMesh(UiMesh& mesh) override;
    static void reflect(TypeBuilder<Shadow>& t);

protected:
    // Appends copies of quads [0, count) offset by `offset`.
    void addCopies(UiMesh& mesh, size_t count, Vec2 offset) const;
};

// Four shadows at the corners of the distance.
class Outline : public Shadow {
public:
    void modifyMesh(UiMesh& mesh) override;
    static void reflect(TypeBuilder<Outline>& t);
};

}  // namespace engine::ui
