/*
 * Turns the mouse position and primary button into handler calls on UI components. Process runs
 * the sequence: it raycasts once, then handles press, release and hover change in that order, all
 * against the same hit. Handlers are looked up by dynamic_cast on an object's components, climbing
 * the transform parents when the hit object has none. The hovered and pressed objects carry over
 * between frames as Refs, since handlers may destroy objects at any point.
 */
#include "engine/ui/EventSystem.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.components())
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// Calls every active, enabled handler of the kind on the object itself.
template <class Handler, class Call>
void Execute(GameObject& object, Call&& call) {
    Ref<GameObject> alive(&object);
    // A handler may destroy the object or change its component list, so the Ref is tested before
    // each access and the list is indexed afresh rather than iterated.
    for (std::size_t i = 0; alive && i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        auto* handler = dynamic_cast<Handler*>(c);
        if (!handler || !c->isActiveAndEnabled()) continue;
        try {
            call(*handler);
        } catch (const std::exception& e) {
            Log::Error(std::string("[EventSystem] ") + e.what());
        }
    }
}

// The hit object or its nearest ancestor that handles the event.
template <class Handler>
GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
        if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

bool IsSelfOrAncestorOf(const GameObject& candidate, const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &candidate) return true;
    return false;
}

}  // namespace

EventSystem& EventSystem::current() { return World::Get().Extension<EventSystem>(); }

Graphic* EventSystem::Raycast(Vector2 screenPoint) const {
    return ui_detail::UISystem::Get().TopmostTarget([&](const Graphic& graphic) {
        const RectTransform* rect = graphic.rectTransform();
        return rect && RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint);
    });
}

void EventSystem::Process() {
    if (lastFrame_ == Time::frameCount()) return;
    // Stored before any dispatch, so a handler that calls Process again returns at once.
    lastFrame_ = Time::frameCount();

    const Vector3 mouse = Input::mousePosition();
    data_.position = Vector2(mouse.x, mouse.y);
    Graphic* hitGraphic = Raycast(data_.position);
    Ref<GameObject> hit(hitGraphic ? &hitGraphic->gameObject() : nullptr);

    if (Input::GetMouseButtonDown(0)) {
        data_.pressPosition = data_.position;
        data_.pressTime = Time::unscaledTime();
        // The release goes to whoever handles it at the spot of the press.
        pressed_ = FindHandler<IPointerUpHandler>(hit.get());
        if (GameObject* target = FindHandler<IPointerDownHandler>(hit.get()))
            Execute<IPointerDownHandler>(*target, [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    }
    if (Input::GetMouseButtonUp(0)) {
        // Copied and cleared first, so handlers already see no press in progress. A press and
        // release in one frame still pair up, because the press block ran earlier.
        Ref<GameObject> target = pressed_;
        pressed_.reset();
        if (target) Execute<IPointerUpHandler>(*target, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    }

    if (hovered_.get() != hit.get()) {
        Ref<GameObject> left = hovered_;
        // Updated before the exits go out, so exit handlers that query the hovered object get the
        // new one.
        hovered_ = hit;
        if (left) SendExits(*left, hit.get());
    }
}

void EventSystem::SendExits(GameObject& left, const GameObject* entered) {
    // The chain is gathered first: exit handlers may re-parent or destroy.
    exitChain_.clear();
    for (Transform* t = &left.transform(); t; t = t->parent()) {
        GameObject& object = t->gameObject();
        // Moving from A/B/C to A/D gathers C and B, then stops at A. Moving from a parent onto its
        // own child gathers nothing; with no new object the chain runs to the root.
        if (entered && IsSelfOrAncestorOf(object, *entered)) break;
        exitChain_.emplace_back(&object);
    }
    for (auto& object : exitChain_)
        if (object) Execute<IPointerExitHandler>(*object, [this](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    exitChain_.clear();
}

}  // namespace engine
