#include "Scripts/CatchPopups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/Goal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

void CatchPopups::OnCreate() {
    CatchListener::OnCreate();
    // Sized once here, so the label list must not grow afterwards. This has to come before Clear,
    // which writes an age for each label.
    age_.assign(labels.size(), -1.0f);
    start_.assign(labels.size(), engine::Vector2(0.0f));
    Clear();
}

void CatchPopups::Clear() {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        age_[i] = -1.0f;
        if (labels[i]) labels[i]->gameObject().SetActive(false);
    }
}

int CatchPopups::active() const {
    return static_cast<int>(std::count_if(age_.begin(), age_.end(), [](float age) { return age >= 0.0f; }));
}

void CatchPopups::OnCatch(Goal& goal) {
    const engine::Vector3 sign = goal.nice ? goal.nice->transform().position() : engine::Vector3(0.0f);
    PopAt(goal.transform().position() + engine::Vector3(0.0f, kHeight, 0.0f), goal.points, sign, goal.SignSize());
}

void CatchPopups::PopAt(engine::Vector3 worldPoint, int points, engine::Vector3 signCentre, engine::Vector2 signSize) {
    if (labels.empty()) return;
    const int index = next_;
    next_ = (next_ + 1) % static_cast<int>(labels.size());
    engine::TextLabel* label = labels[index].get();
    if (!label) return;
    // A bonus receiver is worth more than the authored "+100"; the text
    // changes (and the label renders again) only when the worth does.
    std::string worth = "+" + std::to_string(points);
    if (label->text() != worth) label->set_text(std::move(worth));
    // The labels sit at the middle of this element; the point goes from
    // screen pixels into its canvas units.
    engine::Vector2 local(0.0f, 0.0f);
    engine::CanvasPlacement placement;
    const engine::Camera* camera = engine::Camera::main();
    if (camera && engine::RectTransform::PlacementOf(gameObject(), placement)) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(worldPoint);
        if (screen.z > 0.0f && placement.scale.x > 0.0f && placement.scale.y > 0.0f) {
            local = (engine::Vector2(screen.x, screen.y) - placement.origin) / placement.scale;
            // Beside the sign, toward the middle: a sign on the right half
            // of the screen has the label on its left.
            const auto* rect = label->GetComponent<engine::RectTransform>();
            const engine::Vector3 centre = camera->WorldToScreenPoint(signCentre);
            if (rect && signSize.x > 0.0f && centre.z > 0.0f) {
                const engine::Vector3 edge =
                    camera->WorldToScreenPoint(signCentre + camera->transform().right() * (signSize.x * 0.5f));
                const float signHalf = std::abs(edge.x - centre.x) / placement.scale.x;
                const float centreX = (centre.x - placement.origin.x) / placement.scale.x;
                const float side = centre.x > static_cast<float>(engine::Screen::width()) * 0.5f ? -1.0f : 1.0f;
                // The text's own half width, not its box's: the label keeps close to the sign.
                label->Rebuild();
                const float scale = rect->canvasScale();
                const float textHalf = scale > 0.0f ? label->textLayout().width * 0.5f / scale : rect->rect().width * 0.5f;
                local.x = centreX + side * (signHalf + kSignGap + textHalf);
            }
        }
    }
    start_[index] = local;
    age_[index] = 0.0f;
    label->gameObject().SetActive(true);
    Place(index);
}

void CatchPopups::Place(int index) {
    engine::TextLabel* label = labels[index].get();
    if (!label) return;
    const float t = std::clamp(age_[index] / kLifeTime, 0.0f, 1.0f);
    const float rise = 1.0f - (1.0f - t) * (1.0f - t);
    if (auto* rect = label->GetComponent<engine::RectTransform>()) {
        engine::Vector2 at = start_[index] + engine::Vector2(0.0f, kRise * rise);
        // The labels sit at the middle of this element: its top edge is half its height up.
        if (const auto* own = GetComponent<engine::RectTransform>())
            at.y = std::min(at.y, own->rect().height * 0.5f - hudHeight - rect->rect().height * 0.5f);
        rect->set_anchoredPosition(at);
    }
    // Pops in during the first tenth, holds, then fades over the last half.
    const float grow = std::min(1.0f, t / 0.1f);
    label->transform().set_localScale(engine::Vector3(0.6f + 0.4f * grow));
    label->color.a = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) / 0.5f;
}

void CatchPopups::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < static_cast<int>(age_.size()); ++i) {
        if (age_[i] < 0.0f) continue;
        age_[i] += dt;
        if (age_[i] >= kLifeTime) {
            age_[i] = -1.0f;
            if (labels[i]) labels[i]->gameObject().SetActive(false);
            continue;
        }
        Place(i);
    }
}

PARCEL_REGISTER_TYPE(CatchPopups)
