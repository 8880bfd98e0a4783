/*
 * Holds the input manager's world point inside a rectangle, one bound at a time.
 */
#include "Scripts/InputLimiter.h"

#include "Scripts/InputManager.h"

void WorldLimiter::Limit() {
    InputManager* input = InputManager::Instance();
    if (!input) return;
    // Each bound reads the point afresh and writes its correction back.
    if (engine::Vector2 p = input->WorldPoint(); p.x < limit.x) input->set_WorldPoint({limit.x, p.y});
    // Width is the upper bound itself, not a size: with width 2, a point at x = 3 goes back to 2.
    if (engine::Vector2 p = input->WorldPoint(); p.x > limit.width) input->set_WorldPoint({limit.width, p.y});
    if (engine::Vector2 p = input->WorldPoint(); p.y < limit.y) input->set_WorldPoint({p.x, limit.y});
    if (engine::Vector2 p = input->WorldPoint(); p.y > limit.height) input->set_WorldPoint({p.x, limit.height});
}
