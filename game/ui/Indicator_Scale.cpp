/*
 * Replaces the object's local scale with its quotient by the parent's, keeping both inputs and the
 * result in fields.
 */
#include "game/ui/Indicator_Scale.h"

#include "engine/content/registry.h"
#include "engine/core/object.h"

void Indicator_Scale::reflect(engine::TypeBuilder<Indicator_Scale>& t) {
    t.field("myScale", &Indicator_Scale::myScale)
        .field("demo", &Indicator_Scale::demo)
        .field("tam", &Indicator_Scale::tam)
        .method("ScaleMe", &Indicator_Scale::ScaleMe);
}

void Indicator_Scale::ScaleMe() {
    engine::Object* parent = object().parent();
    if (!parent) return;
    myScale = object().localScale();
    demo = parent->localScale();
    // A local scale of 1 under a parent scale of 2 becomes 0.5. The parent's scale must be
    // non-zero on each axis.
    tam = {myScale.x / demo.x, myScale.y / demo.y, myScale.z / demo.z};
    object().setLocalScale(tam);
}
