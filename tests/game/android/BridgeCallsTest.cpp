/*
 * Checks the toast, app lookup and app launch helpers by the exact Java calls they make, and then
 * the desktop bridge itself. The fixture installs a recording bridge, the helpers call through it,
 * and the tests compare the recorded texts, threads and launches. Counts of live references run
 * through the tests: a helper has to release what it obtained, on failure too, except for the
 * three handles that ToastMessage keeps. The last tests use a bridge whose UI thread work runs
 * inside the frame loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "AndroidTestSupport.h"
#include "Framework/Android/AndroidUtils.h"
#include "Framework/Android/MobileNativeUtils.h"
#include "Framework/Android/ToastMessage.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/DesktopJavaBridge.h"
#include "engine/ui/ToastOverlay.h"

using Framework::Android::ToastMessage;
using Strings = std::vector<std::string>;

namespace {

class BridgeCallsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bridge = std::make_shared<RecordingBridge>();
        engine::java::JavaBridge::Install(bridge);
    }
    // ToastMessage's handles are static and would otherwise carry over into the next test.
    void TearDown() override {
        // The latest request's handles go before the bridge does.
        ToastMessage::playerClass.Release();
        ToastMessage::currentActivity.Release();
        ToastMessage::context.Release();
        bridge.reset();
        EngineFixture::TearDown();  // and the world's end takes the installed bridge
    }

    std::shared_ptr<RecordingBridge> bridge;
};

// The part of ShowToast that runs on the caller's thread. It ends by posting a runnable, and the
// toast itself is made in there.
const Strings kShowToastMainThread = {
    "FindClass org.parceldrive.engine.GamePlayer",
    "GetStaticObjectField class org.parceldrive.engine.GamePlayer.currentActivity",
    "CallObjectMethod activity.getApplicationContext()",
    "CallVoidMethod activity.runOnUiThread(runnable)",
};

TEST_F(BridgeCallsTest, ShowToastAsksForTheActivityAndMakesTheToastOnTheUiThread) {
    ToastMessage::ShowToast("Saved!");
    // Without this wait the UI thread might still be at work, and the record below could be short.
    bridge->WaitForUiThread();

    const std::vector<RecordingBridge::Call> calls = bridge->Calls();
    // Four calls on the test's thread and six on the UI thread.
    ASSERT_EQ(calls.size(), 10u);
    Strings mainCalls, uiCalls;
    // Sorts the calls by the thread that made them, keeping their order.
    for (const auto& call : calls)
        (call.thread == std::this_thread::get_id() ? mainCalls : uiCalls).push_back(call.text);
    EXPECT_EQ(mainCalls, kShowToastMainThread);
    EXPECT_EQ(uiCalls, (Strings{
                           "FindClass android.widget.Toast",
                           "FindClass java.lang.String",
                           "NewObject class java.lang.String(\"Saved!\")",
                           "GetStaticIntField class android.widget.Toast.LENGTH_SHORT",
                           "CallStaticObjectMethod class android.widget.Toast.makeText(context, string Saved!, 0)",
                           "CallVoidMethod toast Saved!.show()",
                       }));
    for (const auto& call : calls) {
        if (call.thread != std::this_thread::get_id()) {
            // The calls made elsewhere must all come from the bridge's own UI thread.
            EXPECT_EQ(call.thread, bridge->uiThreadId());
        }
    }

    EXPECT_EQ(ToastMessage::toastString, "Saved!");
    EXPECT_EQ(bridge->Describe(ToastMessage::playerClass.handle()), "class org.parceldrive.engine.GamePlayer");
    EXPECT_EQ(bridge->Describe(ToastMessage::currentActivity.handle()), "activity");
    EXPECT_EQ(bridge->Describe(ToastMessage::context.handle()), "context");
    // The UI thread released what it made; only the latest request's handles remain.
    EXPECT_EQ(bridge->liveReferences(), 3u);
    ASSERT_NE(engine::ToastOverlay::Showing(), nullptr);
    EXPECT_EQ(engine::ToastOverlay::Showing()->text, "Saved!");
}

// toastString holds only the latest text, so this checks that the second request does not
// overwrite what the first one shows.
TEST_F(BridgeCallsTest, TwoToastsInOneFrameShowBothTexts) {
    ToastMessage::ShowToast("first");
    ToastMessage::ShowToast("second");
    bridge->WaitForUiThread();
    EXPECT_EQ(ToastMessage::toastString, "second");
    EXPECT_EQ(bridge->liveReferences(), 3u);  // the first request's handles were replaced and released

    Strings shown;
    // Looks at the toast once per frame and notes a text only when it differs from the last one
    // noted. The 250 frames have to outlast both toasts, as the final check expects none showing.
    for (int frame = 0; frame < 250; ++frame) {
        if (const auto* toast = engine::ToastOverlay::Showing())
            if (shown.empty() || shown.back() != toast->text) shown.push_back(toast->text);
        Frames(1);
    }
    EXPECT_EQ(shown, (Strings{"first", "second"}));
    EXPECT_EQ(engine::ToastOverlay::Showing(), nullptr);
}

// The calls of one package lookup, in order. CheckAppInstallation makes just these; OpenApp makes
// the same ones before it starts anything.
const Strings kLookup(const std::string& id) {
    return {
        "FindClass org.parceldrive.engine.GamePlayer",
        "GetStaticObjectField class org.parceldrive.engine.GamePlayer.currentActivity",
        "CallObjectMethod activity.getPackageManager()",
        "CallObjectMethod package manager.getLaunchIntentForPackage(\"" + id + "\")",
    };
}

TEST_F(BridgeCallsTest, CheckAppInstallationIsTheLaunchLookup) {
    struct Case {
        const char* bundleId;
        bool installed;
    } cases[] = {
        {"org.example.Editor", true},  {"sub-tool", true},
        {"org.example.Missing", false},  // not installed
        {"org.example.Helper", false},   // installed without a launcher entry
        {"org.example.Hidden", false},
    };
    for (const Case& c : cases) {
        RecordingBridge& b = *bridge;
        // The record keeps growing over the cases, so each one compares only what was added since
        // this point. With four calls per lookup, the second case starts at 4 and the third at 8.
        const std::size_t before = b.Calls().size();
        EXPECT_EQ(MobileNativeUtils::CheckAppInstallation("", c.bundleId), c.installed) << c.bundleId;
        const Strings all = b.CallTexts();
        EXPECT_EQ(Strings(all.begin() + static_cast<long>(before), all.end()), kLookup(c.bundleId));
        // A lookup that finds nothing has to release the class, activity and package manager just
        // as a successful one does.
        EXPECT_EQ(b.liveReferences(), 0u) << c.bundleId;
    }
    EXPECT_TRUE(MobileNativeUtils::CheckAppInstallation("example://", "org.example.Editor"));  // the scheme plays no part
}

TEST_F(BridgeCallsTest, OpenAppStartsTheAppFromItsArgumentsAndReleasesEverything) {
    MobileNativeUtils::OpenApp("", "org.example.Quoted");
    Strings expected = kLookup("org.example.Quoted");
    // Opening an app is the lookup plus this one call.
    expected.push_back("CallVoidMethod activity.startActivity(intent org.example.Quoted)");
    EXPECT_EQ(bridge->CallTexts(), expected);
    ASSERT_EQ(bridge->Launches().size(), 1u);
    // The arguments arrive already split and unquoted. Spaces stay inside a single argument, and
    // the escapes here are only C++ ones: the launcher gets say "hi" with plain quotes and a\b
    // with one backslash.
    EXPECT_EQ(bridge->Launches()[0].arguments, (Strings{"/opt/My Apps/quoted", "--title", "say \"hi\"", "--literal",
                                                        "a\\b", "--name=Quoted App"}));
    EXPECT_EQ(bridge->Launches()[0].workingDirectory, "/tmp");
    EXPECT_EQ(bridge->liveReferences(), 0u);
}

TEST_F(BridgeCallsTest, OpenAppOfAMissingAppStartsNothingAndReturns) {
    LogCapture log;
    // None of these ids leads to an app that can be started, and an empty id is treated the same
    // way.
    for (const char* id : {"org.example.Missing", "org.example.Helper", "org.example.Broken", ""}) {
        MobileNativeUtils::OpenApp("", id);
        EXPECT_EQ(bridge->liveReferences(), 0u) << id;
    }
    EXPECT_TRUE(bridge->Launches().empty());
    // OpenApp must stop after the lookup; a startActivity call that then failed would not do.
    for (const std::string& text : bridge->CallTexts()) EXPECT_EQ(text.find("startActivity"), std::string::npos);
    // A missing app is an ordinary outcome and logs no error, unlike the failed start tested
    // further down.
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(BridgeCallsTest, AJavaFailureOfTheLookupCountsAsAMissingApp) {
    // Fails at the last step of the lookup, when the class, activity and package manager are
    // already held.
    bridge->failingMethod = "getLaunchIntentForPackage";
    EXPECT_FALSE(MobileNativeUtils::CheckAppInstallation("", "org.example.Editor"));
    MobileNativeUtils::OpenApp("", "org.example.Editor");
    EXPECT_TRUE(bridge->Launches().empty());
    // Fails one step earlier, with only the class and activity held. The count at the end covers
    // both failures, so an exception on either path must not leave a reference behind.
    bridge->failingMethod = "getPackageManager";
    EXPECT_FALSE(MobileNativeUtils::CheckAppInstallation("", "org.example.Editor"));
    EXPECT_EQ(bridge->liveReferences(), 0u);
}

TEST_F(BridgeCallsTest, AFailedStartIsLoggedAndTheCallReturns) {
    // Replaces the recording launcher with one that reports a failure and its reason.
    bridge->SetLauncher([](const Strings&, const std::string&, std::string& error) {
        error = "No such file or directory";
        return false;
    });
    LogCapture log;
    MobileNativeUtils::OpenApp("", "sub-tool");
    // Has to be an ASSERT, because the next line reads the first log entry.
    ASSERT_EQ(log.Errors(), 1);
    EXPECT_NE(log.lines[0].text.find("[JavaBridge] Could not start the app 'sub-tool'"), std::string::npos);
    EXPECT_EQ(bridge->liveReferences(), 0u);
}

TEST(DesktopJavaBridgeTest, UnknownClassesFieldsAndMethodsRaise) {
    auto bridge = std::make_shared<engine::java::DesktopJavaBridge>(engine::DesktopEntries(FixtureDirectories()));
    using engine::java::JavaArgs;
    using engine::java::JavaException;
    EXPECT_THROW(bridge->FindClass("android.app.Nothing"), JavaException);
    auto player = bridge->FindClass(engine::java::JavaBridge::kPlayerClassName);
    EXPECT_THROW(bridge->GetStaticObjectField(player.handle(), "nothing"), JavaException);
    auto activity = bridge->GetStaticObjectField(player.handle(), "currentActivity");
    EXPECT_THROW(bridge->CallObjectMethod(activity.handle(), "finish", JavaArgs{}), JavaException);
    // The method exists, but null is not something it can run.
    EXPECT_THROW(bridge->CallVoidMethod(activity.handle(), "runOnUiThread", JavaArgs{nullptr}), JavaException);
    // An empty handle as the receiver raises as well, even for a method that the activity does
    // have.
    EXPECT_THROW(bridge->CallObjectMethod(engine::java::JavaHandle{}, "getPackageManager", JavaArgs{}), JavaException);
    // Just the player class and the activity are alive: the calls that threw created no
    // references.
    EXPECT_EQ(bridge->liveReferences(), 2u);
    activity.Release();
    player.Release();
    EXPECT_EQ(bridge->liveReferences(), 0u);
}

TEST(DesktopJavaBridgeTest, AReferenceOutlivingItsBridgeReleasesNothing) {
    auto bridge = std::make_shared<engine::java::DesktopJavaBridge>(engine::DesktopEntries(FixtureDirectories()));
    engine::java::JavaObject player = bridge->FindClass(engine::java::JavaBridge::kPlayerClassName);
    bridge.reset();
    // The object keeps its handle when the bridge goes, and becomes null only through Release.
    EXPECT_FALSE(player.isNull());
    player.Release();  // no bridge to call: nothing happens
    EXPECT_TRUE(player.isNull());
}

// In tests the UI thread's work waits for the frame loop: it runs on the
// main thread just before the next input phase, in the order posted, and
// what it posts itself waits for the frame after.
class FramePhaseBridgeTest : public EngineFixture {
protected:
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(FramePhaseBridgeTest, PostedWorkRunsAtTheNextFramesUiThreadPhaseInOrder) {
    using engine::java::DesktopJavaBridge;
    using engine::java::JavaArgs;
    using engine::java::JavaRunnable;
    // In this mode the bridge starts no thread of its own; posted work waits for a frame.
    auto bridge = std::make_shared<DesktopJavaBridge>(engine::DesktopEntries(FixtureDirectories()),
                                                      DesktopJavaBridge::UiThreadMode::FramePhase);
    engine::java::JavaObject player = bridge->FindClass(engine::java::JavaBridge::kPlayerClassName);
    engine::java::JavaObject activity = bridge->GetStaticObjectField(player.handle(), "currentActivity");
    Strings ran;
    // The posted lambdas capture the test's locals by reference, so they have to run before the
    // test ends. The frames run below see to that.
    const auto post = [&](std::function<void()> run) {
        bridge->CallVoidMethod(activity.handle(), "runOnUiThread", JavaArgs{JavaRunnable{std::move(run)}});
    };
    post([&] {
        ran.push_back("first on " + std::string(std::this_thread::get_id() == mainThread_ ? "main" : "other"));
        // Posted while the first frame's work is running, so it belongs to the second frame and
        // comes after "second".
        post([&] { ran.push_back("posted by the first"); });
    });
    post([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs as it is posted";
    Frames(1);
    EXPECT_EQ(ran, (Strings{"first on main", "second"}));
    Frames(1);
    EXPECT_EQ(ran, (Strings{"first on main", "second", "posted by the first"}));
    // Further frames add nothing: each piece of posted work runs once.
    Frames(3);
    EXPECT_EQ(ran.size(), 3u);
    // A default-constructed thread id stands for no thread.
    EXPECT_EQ(bridge->uiThreadId(), std::thread::id()) << "no thread was started";

    // A world made since (a test's reset) gets the phase with the next post.
    engine::FrameLoop::Reset();
    post([&] { ran.push_back("after a reset"); });
    // Waiting for a frame here would never end, since this is the thread that runs the frames.
    bridge->WaitForUiThread();  // on the main thread, it runs what is due itself
    EXPECT_EQ(ran.back(), "after a reset");
    // The wait above could have run its work without the frame loop. This post is left to a frame
    // alone, which shows that the new world has the phase.
    post([&] { ran.push_back("next frame"); });
    Frames(1);
    EXPECT_EQ(ran.back(), "next frame");
    activity.Release();
    player.Release();
}

TEST(AndroidUtilsTest, IsASceneComponent) {
    // Found by name alone, so this fails if the type is not registered as "AndroidUtils".
    const engine::reflect::TypeInfo* type = engine::reflect::TypeRegistry::Find("AndroidUtils");
    ASSERT_NE(type, nullptr);
    // The created object lives until the end of this statement, long enough for the cast to be
    // compared with null.
    EXPECT_NE(dynamic_cast<Framework::Android::AndroidUtils*>(type->Create().get()), nullptr);
}

}  // namespace
