// Component lookups tell kinds apart by reflected type where the wanted
// class declares one, and by the C++ runtime otherwise; either way the
// answer is the one C++ itself would give.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"

namespace {

class Part : public engine::Component {
    PARCEL_TYPE(Part, ::engine::Component)
};
class Wheel : public Part {
    PARCEL_TYPE(Wheel, Part)
};
class PlainPart : public Part {};  // declares no reflected type of its own
class Sign : public engine::Component {
    PARCEL_TYPE(Sign, ::engine::Component)
};
class Listener {
public:
    virtual ~Listener() = default;
};
class ListeningSign : public Sign, public Listener {
    PARCEL_TYPE(ListeningSign, Sign)
};

// Which of the looked-up kinds an object holding one component of the
// given class is found as: Part, Wheel, PlainPart, Sign, Listener.
template <class C>
std::string FoundKinds() {
    engine::GameObject* object = engine::World::Get().CreateGameObject("o");
    object->AddComponent<C>();
    std::string found;
    if (object->GetComponent<Part>()) found += "Part ";
    if (object->GetComponent<Wheel>()) found += "Wheel ";
    if (object->GetComponent<PlainPart>()) found += "PlainPart ";
    if (object->GetComponent<Sign>()) found += "Sign ";
    if (object->GetComponent<Listener>()) found += "Listener ";
    const auto parts = engine::World::Get().FindObjectsOfType<Part>().size();
    engine::DestroyImmediate(object);
    return found + std::to_string(parts);
}

TEST(ComponentLookupTest, FindsWhatCppWouldCast) {
    engine::FrameLoop::Reset();
    EXPECT_EQ(FoundKinds<Part>(), "Part 1");
    EXPECT_EQ(FoundKinds<Wheel>(), "Part Wheel 1");
    EXPECT_EQ(FoundKinds<PlainPart>(), "Part PlainPart 1");
    EXPECT_EQ(FoundKinds<Sign>(), "Sign 0");
    EXPECT_EQ(FoundKinds<ListeningSign>(), "Sign Listener 0");
    engine::FrameLoop::Reset();
}

}  // namespace
