/*
 * Checks the wrapping list cursor on its own and then the pools built on the same rotation. A
 * manager turns each template into parked copies when it is created, and every request by name or
 * object moves that pool's cursor on by one and hands out the copy it lands on. Nothing is
 * returned to a pool: the oldest copy simply comes round again. Templates must therefore be set
 * before the manager is activated, and the first copy handed out from a larger pool is the second
 * child.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "Framework/Managers/Pool/EnumeratorList.h"
#include "Framework/Managers/Pool/PoolBase.h"
#include "Framework/Managers/Pool/PoolManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Transform.h"

using Framework::Managers::Pool::PoolBase;
using Framework::Managers::Pool::PoolManager;
using Framework::Managers::Pool::UnknownPoolError;
using engine::Vector3;

// A pooled object that counts what the pool asks of it.
class CountingPooled : public PoolBase {
    PARCEL_TYPE(CountingPooled, ::Framework::Managers::Pool::PoolBase)
public:
    int plays = 0;
    int hides = 0;
    bool activeWhenPlayed = true;
    static void Describe(engine::reflect::Fields<CountingPooled>&) {}
    void Play() override {
        ++plays;
        // Remembers the active state at the moment of the call, which lets a test tell whether the
        // pool plays a copy before or after switching it on.
        activeWhenPlayed = gameObject().activeSelf();
    }
    void Hide() override { ++hides; }
};
PARCEL_REGISTER_TYPE(CountingPooled)

namespace {

// ---- EnumeratorList --------------------------------------------------------

TEST(EnumeratorListTest, NextAndPrevWrapBothWays) {
    // The cursor starts on the first element and moves before it reads, so next gives 11 first,
    // and prev wraps straight to 12.
    EnumeratorList<int> list{10, 11, 12};
    std::vector<int> forward;
    for (int i = 0; i < 6; ++i) forward.push_back(list.next());
    EXPECT_EQ(forward, (std::vector<int>{11, 12, 10, 11, 12, 10}));

    EnumeratorList<int> back{10, 11, 12};
    std::vector<int> backward;
    for (int i = 0; i < 4; ++i) backward.push_back(back.prev());
    EXPECT_EQ(backward, (std::vector<int>{12, 11, 10, 12}));
}

// For three elements, a write past the end lands on 0 and a negative one on the last index, 2. It
// is not a modulo: 5 would then give 2, but the table expects 0.
TEST(EnumeratorListTest, CursorWritesTable) {
    struct Case {
        int write;
        int cursor;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 0}, {-1, 2}, {-7, 2}, {1, 1}};
    for (const Case& c : cases) {
        EnumeratorList<int> list{10, 11, 12};
        // Starting from 1 makes the writes of 0 and 2 real moves rather than values the cursor
        // already had.
        list.set_currentIndex(1);
        list.set_currentIndex(c.write);
        EXPECT_EQ(list.currentIndex(), c.cursor) << "write " << c.write;
        EXPECT_EQ(list.current(), 10 + c.cursor);
    }
}

// With nothing to point at, a write in either direction leaves the cursor at 0, and reading or
// stepping throws instead of returning a default value.
TEST(EnumeratorListTest, EmptyListKeepsCursorAtZeroAndHasNoCurrent) {
    EnumeratorList<int> list;
    for (int write : {-1, 0, 1, 4}) {
        list.set_currentIndex(write);
        EXPECT_EQ(list.currentIndex(), 0);
    }
    EXPECT_THROW(list.current(), std::out_of_range);
    EXPECT_THROW(list.next(), std::out_of_range);
    EXPECT_THROW(list.prev(), std::out_of_range);
}

TEST(EnumeratorListTest, AListThatShrankBelowTheCursorHasNoCurrentUntilTheCursorMoves) {
    EnumeratorList<int> list{10, 11, 12};
    list.set_currentIndex(2);
    list.pop_back();
    EXPECT_THROW(list.current(), std::out_of_range);
    // The cursor still says 2 while only two elements remain. Stepping makes it 3, which is past
    // the end and so wraps to index 0, the value 10.
    EXPECT_EQ(list.next(), 10);
}

// Both directions leave the range at once, to 1 or to -1, and both wrap to index 0.
TEST(EnumeratorListTest, OneElementAlwaysGivesIt) {
    EnumeratorList<int> list{7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.next(), 7);
        EXPECT_EQ(list.prev(), 7);
    }
}

// ---- PoolManager -----------------------------------------------------------

class PoolManagerTest : public EngineFixture {
protected:
    // A template made in code, the way the asset store keeps one.
    CountingPooled* MakeTemplate(const std::string& name, int instanceAmount) {
        auto root = engine::World::CreateDetached(name);
        auto* pooled = root->AddComponent<CountingPooled>();
        pooled->instanceAmount = instanceAmount;
        engine::World::MarkTemplate(*root);
        templates_.push_back(std::move(root));
        return pooled;
    }
    // A manager made the way a scene makes it: its templates set before its creation step.
    PoolManager* MakeManager(const std::vector<PoolBase*>& templates) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("PoolManager");
        // Adding the component to an active object would run its creation step with an empty
        // poolObjects list; switching the object on afterwards runs it with the list filled.
        go->SetActive(false);
        auto* manager = go->AddComponent<PoolManager>();
        for (PoolBase* t : templates) manager->poolObjects.emplace_back(t);
        go->SetActive(true);
        return manager;
    }
    // The index of a copy among the manager's children.
    static int ChildIndex(const PoolManager& manager, const PoolBase* copy) {
        const engine::Transform& t = manager.transform();
        for (int i = 0; i < t.childCount(); ++i)
            if (&t.GetChild(i)->gameObject() == &copy->gameObject()) return i;
        return -1;
    }

    std::vector<std::unique_ptr<engine::GameObject>> templates_;
};

TEST_F(PoolManagerTest, CreationMakesParkedCopiesUnderTheManagerAndHidesTheTemplateEachTime) {
    CountingPooled* crate = MakeTemplate("Crate", 3);
    PoolManager* manager = MakeManager({crate});
    EXPECT_EQ(PoolManager::Instance(), manager);
    ASSERT_EQ(manager->transform().childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& copy = manager->transform().GetChild(i)->gameObject();
        EXPECT_EQ(copy.name(), "Crate");
        EXPECT_TRUE(copy.activeSelf());  // parked far away, not switched off
        EXPECT_EQ(copy.transform().position(), Vector3(9999, 9999, 9999));
        EXPECT_EQ(copy.GetComponent<CountingPooled>()->hides, 0);
    }
    // Hide is called on the template, once for each of the three copies made, while the copies
    // themselves are never asked to hide.
    EXPECT_EQ(crate->hides, 3);
}

// The cursor moves before a copy is handed out, so three copies come as 1, 2, 0 and then repeat. A
// pool of one gives the same copy every time, even if it is still in use.
TEST_F(PoolManagerTest, RotationFromCreationTable) {
    struct Case {
        int amount;
        std::vector<int> handedOut;
    } cases[] = {{3, {1, 2, 0, 1, 2, 0}}, {1, {0, 0, 0}}, {2, {1, 0, 1, 0}}};
    for (const Case& c : cases) {
        // Reset first, then clear: the previous manager holds raw pointers to the templates that
        // clearing destroys.
        ResetEngine();
        templates_.clear();
        PoolManager* manager = MakeManager({MakeTemplate("Crate", c.amount)});
        std::vector<int> got;
        for (std::size_t i = 0; i < c.handedOut.size(); ++i) got.push_back(ChildIndex(*manager, manager->GetObject("Crate")));
        EXPECT_EQ(got, c.handedOut) << c.amount << " copies";
    }
}

TEST_F(PoolManagerTest, PutObjectPlacesPlaysAndActivatesTheNextCopy) {
    CountingPooled* crate = MakeTemplate("Crate", 3);
    PoolManager* manager = MakeManager({crate});
    // Child 1 is the copy the first request will reach. It is switched off here so that the test
    // can see PutObject switch it on again.
    PoolBase* first = manager->transform().GetChild(1)->gameObject().GetComponent<PoolBase>();
    first->gameObject().SetActive(false);

    PoolBase* put = manager->PutObject("Crate", Vector3(1, 2, 3), Vector3(0, 90, 0));
    ASSERT_EQ(put, first);
    EXPECT_LT(glm::distance(put->transform().position(), Vector3(1, 2, 3)), 1e-4f);
    EXPECT_LT(glm::distance(put->transform().eulerAngles(), Vector3(0, 90, 0)), 1e-3f);
    auto* counted = static_cast<CountingPooled*>(put);
    EXPECT_EQ(counted->plays, 1);
    EXPECT_FALSE(counted->activeWhenPlayed);  // played, then activated
    EXPECT_TRUE(put->gameObject().activeSelf());

    // By the template object, with only a position: zero rotation.
    put->transform().set_eulerAngles(Vector3(10, 20, 30));
    PoolBase* byTemplate = manager->PutObject(crate, Vector3(4, 5, 6), Vector3(0, 0, 45));
    // Asking by template object uses the same cursor as asking by name: the three puts give
    // children 1, 2 and 0.
    EXPECT_EQ(ChildIndex(*manager, byTemplate), 2);
    PoolBase* again = manager->PutObject("Crate", Vector3(7, 8, 9));
    EXPECT_EQ(ChildIndex(*manager, again), 0);
    EXPECT_LT(glm::length(again->transform().eulerAngles()), 1e-4f);
    EXPECT_LT(glm::distance(again->transform().position(), Vector3(7, 8, 9)), 1e-4f);
}

// GetObject only moves the cursor: the copy is not played or placed and stays at its parking
// position. With two copies the calls give child 1, then 0 through PutObject, then 1 again, which
// is why the last request returns the very object it was asked with.
TEST_F(PoolManagerTest, GetObjectLeavesTheCopyAloneAndSharesTheCursorWithPutObject) {
    PoolManager* manager = MakeManager({MakeTemplate("Crate", 2)});
    PoolBase* got = manager->GetObject("Crate");
    auto* counted = static_cast<CountingPooled*>(got);
    EXPECT_EQ(counted->plays, 0);
    EXPECT_EQ(got->transform().position(), Vector3(9999, 9999, 9999));
    PoolBase* put = manager->PutObject("Crate", Vector3(0, 0, 0));
    EXPECT_NE(got, put);
    EXPECT_EQ(manager->GetObject(got), got);  // by the copy's own object name: the same pool
}

// Children follow the order of the template list, so Crate has indexes 0 to 2 and Cone 3 and 4.
// Each pool has its own cursor: Cone's first copy is its second child, index 4, however often
// Crate was asked before.
TEST_F(PoolManagerTest, NamedPoolsRotateIndependently) {
    PoolManager* manager = MakeManager({MakeTemplate("Crate", 3), MakeTemplate("Cone", 2)});
    EXPECT_EQ(ChildIndex(*manager, manager->GetObject("Crate")), 1);
    EXPECT_EQ(ChildIndex(*manager, manager->GetObject("Cone")), 4);
    EXPECT_EQ(ChildIndex(*manager, manager->GetObject("Crate")), 2);
    EXPECT_EQ(ChildIndex(*manager, manager->GetObject("Cone")), 3);
    EXPECT_EQ(manager->GetObject("Cone")->gameObject().name(), "Cone");
}

TEST_F(PoolManagerTest, TheLaterTemplateOfANameOwnsIt) {
    CountingPooled* early = MakeTemplate("Crate", 2);
    CountingPooled* late = MakeTemplate("Crate", 3);
    PoolManager* manager = MakeManager({early, late});
    EXPECT_EQ(manager->transform().childCount(), 5);  // the early copies stay children
    // Indexes 0 and 1 are the early template's copies, which the name no longer reaches. Six
    // requests go round the three later copies twice, so a stray early copy would show.
    for (int i = 0; i < 6; ++i) EXPECT_GE(ChildIndex(*manager, manager->GetObject("Crate")), 2);
}

// Two different failures: a name with no pool raises UnknownPoolError, while a template with an
// amount of zero or less has a pool under its name but no copy in it, and raises out_of_range.
TEST_F(PoolManagerTest, UnknownNamesAndEmptyPoolsRaiseAndHandOutNothing) {
    CountingPooled* empty = MakeTemplate("Empty", 0);
    CountingPooled* negative = MakeTemplate("Negative", -2);
    PoolManager* manager = MakeManager({empty, negative, MakeTemplate("Crate", 2)});
    EXPECT_EQ(manager->transform().childCount(), 2);
    EXPECT_THROW(manager->PutObject("Nothing", Vector3(0, 0, 0)), UnknownPoolError);
    EXPECT_THROW(manager->GetObject("crate"), UnknownPoolError);  // names are exact
    EXPECT_THROW(manager->GetObject(""), UnknownPoolError);
    EXPECT_THROW(manager->PutObject("Empty", Vector3(0, 0, 0)), std::out_of_range);
    EXPECT_THROW(manager->GetObject(negative), std::out_of_range);
    // The failures did not move the pool that exists.
    EXPECT_EQ(ChildIndex(*manager, manager->GetObject("Crate")), 1);
}

// Uses the authored templates instead of ones made in code, so the expected number of copies is
// read from the template itself.
TEST_F(PoolManagerTest, TheSceneTemplatesLoadAndHandOutCopies) {
    for (const char* name : {"PoolCrate", "PoolCone"}) {
        engine::GameObject& poolTemplate = engine::Assets::Template(name);
        auto* pooled = poolTemplate.GetComponent<PoolBase>();
        ASSERT_NE(pooled, nullptr) << name;
        PoolManager* manager = MakeManager({pooled});
        EXPECT_EQ(manager->transform().childCount(), pooled->instanceAmount);
        PoolBase* put = manager->PutObject(name, Vector3(1, 0, 1));
        EXPECT_EQ(put->gameObject().name(), name);
        EXPECT_TRUE(put->gameObject().activeInHierarchy());
    }
}

// The object the main scene holds: a manager with the two pool templates.
TEST_F(PoolManagerTest, TheMainSceneEntryBuildsAManagerWithBothPools) {
    const auto entry = engine::reflect::Json::parse(R"({"objects": [
        {"name": "PoolManager", "components": [{"type": "PoolManager", "fields": {"poolObjects": [
            {"template": "PoolCrate"}, {"template": "PoolCone"}]}}]}]})");
    engine::World::Get().Adopt(engine::Assets::BuildScene("pool entry", entry), engine::World::Get().activeSceneHandle());
    PoolManager* manager = PoolManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Ten copies in all, and the two names below show that both template references were resolved.
    // Changing an authored amount means changing this sum.
    EXPECT_EQ(manager->transform().childCount(), 6 + 4);
    EXPECT_EQ(manager->GetObject("PoolCrate")->gameObject().name(), "PoolCrate");
    EXPECT_EQ(manager->GetObject("PoolCone")->gameObject().name(), "PoolCone");
}

}  // namespace
