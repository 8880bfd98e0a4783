// The active state and the world placement that objects keep for
// themselves must agree, after every kind of change, with what walking the
// parents says.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "../../support/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

using engine::GameObject;
using engine::Matrix4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Climbs from the object itself up to its root and stops at the first one switched off. It reads
// activeSelf alone, never activeInHierarchy, so the value under test has no part in its own check.
bool WalkedActive(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// Rebuilds the placement from local values: scale first, then rotation, then translation, and the
// parent's matrix on the left. For B at (0,1,0) under an unturned, unscaled A at (1,2,3) the last
// column comes to (1,3,3).
Matrix4 WalkedMatrix(const Transform& t) {
    const Matrix4 local = glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(Matrix4(1.0f), t.localScale());
    return t.parent() ? WalkedMatrix(*t.parent()) * local : local;
}

// Each level is normalized again, so that rounding in the product does not grow with the depth of
// the hierarchy.
Quaternion WalkedRotation(const Transform& t) {
    return t.parent() ? glm::normalize(WalkedRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}

// Multiplies the local scales axis by axis and leaves rotation out. Under a turned parent with
// uneven scale this is not the stretch found in WalkedMatrix, and lossyScale is held to this
// simpler product.
Vector3 WalkedScale(const Transform& t) { return t.parent() ? WalkedScale(*t.parent()) * t.localScale() : t.localScale(); }

// GLM indexes a matrix by column first, so a failure message names the column and then the row.
void ExpectSame(const Matrix4& a, const Matrix4& b, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

// Every object of the world, read through its caches, against the walk.
void ExpectEveryObjectAgrees() {
    // The vector serves as a stack for a walk from the roots down; no recursion is needed, and the
    // order of visits does not matter to the checks.
    std::vector<GameObject*> pending = engine::World::Get().RootObjects();
    int seen = 0;
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        ++seen;
        const Transform& t = o->transform();
        EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << o->name();
        ExpectSame(t.localToWorldMatrix(), WalkedMatrix(t), o->name() + " matrix");
        // The fourth column of an affine matrix is its translation, here the world position.
        const Vector3 position(WalkedMatrix(t)[3]);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(t.position()[a], position[a], 1e-4f) << o->name() << " position";
            EXPECT_NEAR(t.lossyScale()[a], WalkedScale(t)[a], 1e-5f) << o->name() << " scale";
        }
        // A quaternion and its negative describe the same turn, so the absolute dot product is
        // compared with 1 instead of the four components.
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), WalkedRotation(t))), 1.0f, 1e-5f) << o->name() << " rotation";
        // Children are pushed whether or not they are active, because an inactive object must
        // report the right state and placement too.
        for (int i = 0; i < t.childCount(); ++i) pending.push_back(&t.GetChild(i)->gameObject());
    }
    // Without this a world that had lost its objects would pass with nothing checked.
    EXPECT_GT(seen, 0);
}

class HierarchyCacheTest : public EngineFixture {
protected:
    GameObject* Make(const char* name, GameObject* parent, Vector3 position) {
        GameObject* o = engine::World::Get().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        o->transform().set_localPosition(position);
        return o;
    }
};

// The steps build on each other: each one changes the hierarchy the previous one left, so moving
// or dropping a step alters what later ones mean. The whole world is compared after each step,
// which also reads the cached values and gives the next change something to make stale.
TEST_F(HierarchyCacheTest, CachedStateFollowsEveryChangeAboveIt) {
    GameObject* a = Make("A", nullptr, {1, 2, 3});
    GameObject* b = Make("B", a, {0, 1, 0});
    GameObject* c = Make("C", b, {2, 0, 0});
    GameObject* d = Make("D", nullptr, {-5, 0, 4});
    GameObject* e = Make("E", d, {0, 0, 1});
    a->transform().set_localEulerAngles({0, 30, 0});
    b->transform().set_localScale({2, 1, 0.5f});
    // Filled by one step and used by the last. It is declared ahead of the list because the
    // lambdas capture it by reference.
    engine::Ref<GameObject> copy;

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"nothing yet", [] {}},
        {"grandparent moved", [&] { a->transform().set_localPosition({4, 0, -2}); }},
        {"grandparent turned", [&] { a->transform().Rotate({10, 0, 20}); }},
        {"grandparent turned about an axis in the world",
         [&] { a->transform().Rotate({0, 1, 0}, 40.0f, engine::Space::World); }},
        {"parent scaled", [&] { b->transform().set_localScale({0.5f, 3, 1}); }},
        {"parent rotated in the world", [&] { b->transform().set_rotation(Transform::EulerToQuaternion({0, 0, 45})); }},
        {"parent placed in the world", [&] { b->transform().set_position({7, 7, 7}); }},
        {"child moved along its own axes", [&] { c->transform().Translate({1, 0, 0}); }},
        {"child looks at a point", [&] { c->transform().LookAt({0, 0, 0}); }},
        {"child moved under another parent, keeping its place", [&] { c->transform().SetParent(&e->transform()); }},
        {"parent taken to the root with its local values", [&] { b->transform().SetParent(nullptr, false); }},
        {"a former parent put under its former child", [&] { b->transform().SetParent(&c->transform()); }},
        {"a root deactivated", [&] { d->SetActive(false); }},
        {"a child deactivated under an inactive parent", [&] { c->SetActive(false); }},
        {"the root active again, the child still off", [&] { d->SetActive(true); }},
        {"the child back on", [&] { c->SetActive(true); }},
        {"moved out from under an inactive parent",
         [&] {
             // At this point B hangs under C, C under E and E under D, so switching E off turns B
             // off as well; moving B under the active root A has to turn it on again.
             e->SetActive(false);
             b->transform().SetParent(&a->transform());
         }},
        {"moved under an inactive parent", [&] { a->transform().SetParent(&c->transform(), false); }},
        {"a copy of a subtree with an inactive object in it",
         [&] {
             // The chain below E is now C, A, B. With E on and C off, the copy gets an active top
             // above an inactive child, and A and B are inactive only because of C.
             e->SetActive(true);
             c->SetActive(false);
             copy = engine::Instantiate(*e);
         }},
        {"a copy placed under a turned, scaled parent",
         [&] {
             // D is also the parent of the original E, so the old subtree has to follow the turn
             // and the uneven scale as well as the new copy.
             d->transform().set_localScale({1, 2, 3});
             d->transform().set_localEulerAngles({0, 90, 0});
             engine::Instantiate(*e, &d->transform());
         }},
        {"the copy's inactive child switched on", [&] {
             // A failed ASSERT leaves just this lambda, and the loop goes on to its comparison.
             ASSERT_TRUE(copy);
             copy->transform().GetChild(0)->gameObject().SetActive(true);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ExpectEveryObjectAgrees();
    }
}

// Destroy waits for the end of the frame, and a child moved away before then must survive with its
// own child. The grandchild starts at (5,0,-2): (1,0,1) in the parent's space is doubled to
// (2,0,2), turned a quarter about y to (2,0,-2) and moved by 3 along x.
TEST_F(HierarchyCacheTest, ChildrenOfADestroyedParentThatWereRescuedKeepTheirPlace) {
    GameObject* parent = Make("Parent", nullptr, {3, 0, 0});
    parent->transform().set_localEulerAngles({0, 90, 0});
    parent->transform().set_localScale({2, 2, 2});
    GameObject* rescued = Make("Rescued", parent, {1, 0, 0});
    GameObject* doomed = Make("Doomed", parent, {0, 1, 0});
    GameObject* grandchild = Make("Grandchild", rescued, {0, 0, 1});
    const Vector3 placed = grandchild->transform().position();
    // Switches the whole subtree off, so the grandchild can be active at the end only if the move
    // to the root refreshed its state two levels down.
    parent->SetActive(false);
    engine::Ref<GameObject> gone(doomed);

    engine::Destroy(parent);
    rescued->transform().SetParent(nullptr);
    Frames(1);
    EXPECT_FALSE(gone);
    ASSERT_EQ(engine::World::Get().RootObjects().size(), 1u);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(grandchild->transform().position()[a], placed[a], 1e-4f);
    ExpectEveryObjectAgrees();

    // At once, in the middle of a hierarchy: what was under it goes too.
    GameObject* middle = Make("Middle", rescued, {0, 5, 0});
    Make("Under", middle, {0, 1, 0});
    engine::DestroyImmediate(middle);
    EXPECT_EQ(rescued->transform().childCount(), 1);
    // Moving the survivor after a child was cut out from under it shows that its remaining
    // descendants still follow.
    rescued->transform().set_localPosition({9, 9, 9});
    ExpectEveryObjectAgrees();
}

}  // namespace
