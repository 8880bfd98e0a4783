// FrameLoop::Reset as the one reset: what the engine's modules keep lives in
// the world, so a new world starts every one of them from nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Utils/DelayedCaller.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Callback.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Clock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SocialService.h"
#include "engine/render/Overlay.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ToastOverlay.h"

namespace {

// Resets on both sides of a test, so neither what ran earlier nor the changes made here can reach
// another test through the engine's static interfaces.
class ResetTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameLoop::Reset(); }
    void TearDown() override { engine::FrameLoop::Reset(); }
};

// A pair of actions for one module. `fresh` has to hold in a new world and fail once `change` has
// run; otherwise the check after the reset would prove nothing.
struct Piece {
    const char* name;
    std::function<void()> change;  // away from what a new world has
    std::function<bool()> fresh;   // as a new world has it
};

TEST_F(ResetTest, EveryModuleStartsFromNothingAfterTheReset) {
    using engine::tween::Tweens;
    // Static, so it outlives each world and has to notice the change of world by itself. Its
    // listener refers to the local `heard`, and the loop's last reset drops that listener before
    // the test returns.
    static engine::Event<> hook;
    int heard = 0;
    const Piece pieces[] = {
        {"screen", [] { engine::Screen::SetSize(1080, 1920); }, [] { return engine::Screen::width() == 540; }},
        {"input",
         [] {
             // The check below asks for all three values at once, so any one of them surviving the
             // reset is enough to fail it.
             engine::Input::FeedPointerDown({10, 20});
             engine::Input::BeginFrame();
             engine::Input::set_gameInputBlocked(true);
         },
         [] { return !engine::Input::RawMouseButton() && !engine::Input::gameInputBlocked() && engine::Input::frame() == 0; }},
        {"tweens",
         [] {
             // No frame runs in this test, so the call is still waiting when the reset comes.
             Tweens::DelayedCall(5.0f, [] {});
             Tweens::set_safeMode(false);
         },
         [] { return Tweens::activeTweens() == 0 && Tweens::safeMode(); }},
        {"delayed calls", [] { DelayedCaller::DelayedCall(5.0f, [] {}); }, [] { return DelayedCaller::Count() == 0; }},
        {"scenes", [] { engine::SceneManager::LoadSceneNow("Main"); },
         [] { return engine::SceneManager::GetActiveScene().name.empty(); }},
        {"listener",
         [] {
             engine::AudioListener::set_volume(0.25f);
             engine::AudioListener::set_pause(true);
         },
         [] { return engine::AudioListener::volume() == 1.0f && !engine::AudioListener::pause(); }},
        {"application",
         [] {
             engine::Application::Quit();
             engine::Application::SetVersionForTesting("9.9");
             engine::Application::set_persistentDataPath("/nowhere");
         },
         [] {
             return !engine::Application::quitRequested() && engine::Application::version() == PARCEL_VERSION &&
                    engine::Application::persistentDataPath() != "/nowhere";
         }},
        {"clock", [] { engine::Clock::SetOverrideForTesting(engine::DateTime::FromCalendar(2001, 2, 3, 4, 5, 6)); },
         [] {
             int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
             engine::Clock::Now().ToCalendar(year, month, day, hour, minute, second);
             return year != 2001;
         }},
        {"player store", [] { engine::PlayerPrefs::SetString("k", "v"); },
         [] { return !engine::PlayerPrefs::HasKey("k") && engine::PlayerPrefs::path() == ":memory:"; }},
        {"social service", [] { engine::Social::Service().Authenticate(nullptr); },
         [] { return !engine::Social::Service().localUser().authenticated; }},
        {"overlay", [] { engine::Overlay::Draw(engine::OverlayQuad{}); },
         [] { return engine::Overlay::queued().empty(); }},
        {"toasts", [] { engine::ToastOverlay::Post("hello", 2.0f); },
         [] { return engine::ToastOverlay::Showing() == nullptr; }},
        {"gui",
         [] {
             // The GUI frame is left open on purpose: the reset has to close the pass as well as
             // empty the items.
             engine::Gui::BeginFrame();
             engine::Gui::Label("label");
         },
         [] { return !engine::Gui::inPass() && engine::Gui::items().empty(); }},
        {"hooks", [&] { hook += [&] { ++heard; }; }, [&] {
             // Invoked before looking at the count, so a listener that survived would show up as
             // heard == 1.
             hook.Invoke();
             return heard == 0 && hook.empty();
         }},
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        ASSERT_TRUE(piece.fresh()) << "a new world has it so";
        piece.change();
        // The hook's own check invokes it. Run here, with the listener still subscribed, it would
        // raise `heard` to 1, and nothing sets that back to 0 for the check after the reset.
        if (std::string(piece.name) != "hooks") {
            ASSERT_FALSE(piece.fresh()) << "the change shows";
        }
        engine::FrameLoop::Reset();
        EXPECT_TRUE(piece.fresh());
    }
}

// Extensions are made on first use and go, the last made first, after the
// world's objects; what one extension's end uses of another is still there.
TEST_F(ResetTest, ExtensionsGoInTheReverseOfTheOrderTheyWereMade) {
    // Static because member functions of a local class cannot use the test's automatic variables.
    // It therefore keeps its contents between runs and is cleared below.
    static std::vector<std::string> ended;
    struct First final : engine::WorldExtension {
        ~First() override { ended.push_back("first"); }
    };
    struct Second final : engine::WorldExtension {
        ~Second() override {
            // Looks the other extension up through World::Get, so the world must still be
            // reachable, and First still registered, while Second is being destroyed.
            ended.push_back(engine::World::Get().FindExtension<First>() ? "second, first still there" : "second alone");
        }
    };
    ended.clear();
    engine::World& world = engine::World::Get();
    // FindExtension only looks and gives null when there is nothing yet; Extension makes the
    // object on the first request.
    EXPECT_EQ(world.FindExtension<First>(), nullptr);
    First& first = world.Extension<First>();
    world.Extension<Second>();
    EXPECT_EQ(&world.Extension<First>(), &first) << "made once";
    engine::FrameLoop::Reset();
    // First was made before Second, so Second goes first and still finds it.
    EXPECT_EQ(ended, (std::vector<std::string>{"second, first still there", "first"}));
    EXPECT_EQ(engine::World::Get().FindExtension<First>(), nullptr);
}

// A hook keeps a subscription only for the world it was made in; one made
// in the new world is kept and called.
TEST_F(ResetTest, AHookDropsWhatWasSubscribedUnderAnEarlierWorld) {
    static engine::Event<int> hook;
    std::vector<int> heard;
    hook += [&](int n) { heard.push_back(n); };
    hook.Invoke(1);
    engine::FrameLoop::Reset();
    // Already zero before the hook is invoked in the new world, so the size itself leaves out the
    // older subscription.
    EXPECT_EQ(hook.size(), 0u);
    hook.Invoke(2);
    hook += [&](int n) { heard.push_back(10 * n); };
    hook.Invoke(3);
    // 1 reaches the first listener, 2 reaches nobody, and 3 reaches the second, which stores 30.
    // Had the first one stayed, 2 and 3 would be in the list as well.
    EXPECT_EQ(heard, (std::vector<int>{1, 30}));
    // The second listener refers to the local `heard` while the hook is static. TearDown would
    // reset too late, after the vector is gone.
    engine::FrameLoop::Reset();
}

}  // namespace
