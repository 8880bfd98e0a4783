#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"

// Counts heap allocations made by this test program (not under the address
// sanitizer, which owns the allocator there).
// g++ says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PARCEL_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARCEL_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef PARCEL_COUNT_ALLOCATIONS
#define PARCEL_COUNT_ALLOCATIONS 1
#endif

namespace {
std::size_t g_allocations = 0;
}

#if PARCEL_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using engine::tween::LoopType;
using engine::tween::Tweens;
using tween_test::TweenTest;

TEST_F(TweenTest, SteadyPlayAllocatesNothing) {
    if (!PARCEL_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    Tweens::SetCapacity(1000, 1000);
    engine::Transform& body = engine::World::Get().CreateGameObject("body")->transform();
    float values[50] = {};
    for (float& v : values) FloatTo(v, 1.0f, 0.3f).SetLoops(-1, LoopType::Yoyo);
    Tweens::Sequence()
        .Append(engine::tween::LocalMoveY(body, 0.05f, 0.1f).SetLoops(2, LoopType::Yoyo))
        .AppendInterval(0.2f)
        .AppendCallback([] {})
        .SetLoops(-1);
    int fired = 0;
    Tweens::DelayedCall(0.1f, [&fired] { ++fired; }).SetLoops(-1);
    // Short tweens that end and are replaced from their callbacks, recycling slots.
    struct Relay {
        static void Start(float& value) {
            TweenTest::FloatTo(value, value + 1.0f, 0.05f).OnComplete([&value] { Start(value); });
        }
    };
    float relay = 0.0f;
    Relay::Start(relay);
    Step(10);  // warm up: every slot and list has been used once

    const std::size_t before = g_allocations;
    Step(500);
    const std::size_t during = g_allocations - before;
    EXPECT_EQ(during, 0u);
    // The counter does see allocations.
    void* probe = ::operator new(16);
    EXPECT_EQ(g_allocations, before + 1);
    ::operator delete(probe);
    EXPECT_GT(fired, 40);
    EXPECT_GT(relay, 100.0f);
}

}  // namespace
