/*
 * Sets the element's anchors to the corners of the screen's safe rectangle, doing nothing when the
 * object has no RectTransform.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeArea::Fit() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    rect->anchorMin = Vector2(Screen::safeXMin(), Screen::safeYMin());
    rect->anchorMax = Vector2(Screen::safeXMax(), Screen::safeYMax());
}

PARCEL_REGISTER_TYPE(SafeArea)

}  // namespace engine
