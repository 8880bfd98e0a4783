#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/CanvasPass.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

PARCEL_REGISTER_TYPE(Graphic)

// The animator tints canvas graphics as it tints sprites and meshes.
namespace {
const bool kGraphicColorFilled = [] {
    CanvasPass::graphicOf = [](GameObject& object) -> Component* { return object.GetComponent<Graphic>(); };
    CanvasPass::colorOfGraphic = [](Component& graphic) { return &static_cast<Graphic&>(graphic).color; };
    return true;
}();
}  // namespace

}  // namespace engine
