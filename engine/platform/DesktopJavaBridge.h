#pragma once
// The Java bridge on the desktop: a stand-in for the few Android classes and
// methods the framework calls, so that toasts and app launching work on a
// desktop system too.
//
//   the engine's player class   static "currentActivity" -> the activity
//   the activity                "getApplicationContext" -> the context,
//                               "getPackageManager" -> the package manager,
//                               "runOnUiThread"(runnable): runs it on the UI thread,
//                               "startActivity"(intent): starts the app
//   the package manager         "getLaunchIntentForPackage"(name) -> an intent,
//                               or null when the desktop has no launchable
//                               entry of that id (DesktopEntries.h)
//   "java.lang.String"          new object from a string
//   "android.widget.Toast"      static ints "LENGTH_SHORT" (0), "LENGTH_LONG" (1),
//                               static "makeText"(context, string, duration) -> a toast
//   a toast                     "show": shown on screen by ToastOverlay
//                               (2 s short, 3.5 s long)
//
// Anything else raises JavaException, as an unknown class, field or method
// does in Java. The UI thread is a thread of the bridge's own, started on
// first use; a runnable that throws is reported on standard error (the
// engine log belongs to the main thread) and the thread goes on. Apps are
// started without a shell (DesktopEntries::Spawn). Safe to call from any thread.
//
// Tests that must not hang on another thread's timing make the bridge with
// UiThreadMode::FramePhase: what is posted to the UI thread then runs on the
// main thread at one fixed phase of the frame loop, at the start of the next
// frame's input phase (FramePhaseHooks::uiThread), in the order posted.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/platform/DesktopEntries.h"
#include "engine/platform/JavaBridge.h"

namespace engine::java {

class DesktopJavaBridge : public JavaBridge {
public:
    enum class UiThreadMode { Thread, FramePhase };

    // The system's desktop entries (DesktopEntries::DefaultDirectories()).
    explicit DesktopJavaBridge(UiThreadMode mode = UiThreadMode::Thread);
    explicit DesktopJavaBridge(DesktopEntries apps, UiThreadMode mode = UiThreadMode::Thread);
    ~DesktopJavaBridge() override;

    JavaObject FindClass(const std::string& className) override;
    JavaObject GetStaticObjectField(JavaHandle javaClass, const std::string& field) override;
    int GetStaticIntField(JavaHandle javaClass, const std::string& field) override;
    JavaObject NewObject(JavaHandle javaClass, const JavaArgs& args) override;
    JavaObject CallObjectMethod(JavaHandle object, const std::string& method, const JavaArgs& args) override;
    void CallVoidMethod(JavaHandle object, const std::string& method, const JavaArgs& args) override;
    JavaObject CallStaticObjectMethod(JavaHandle javaClass, const std::string& method, const JavaArgs& args) override;
    JavaHandle NewReference(JavaHandle handle) override;
    void ReleaseReference(JavaHandle handle) override;

    // How an app is started; by default DesktopEntries::Spawn. Tests put a recorder here.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                                        std::string& error)>;
    void SetLauncher(Launcher launcher);

    // References handed out and not yet released.
    std::size_t liveReferences() const;
    // What a handle refers to, for messages and tests: "class android.widget.Toast",
    // "activity", "context", "package manager", "intent NAME", "string TEXT", "toast TEXT".
    std::string Describe(JavaHandle handle) const;
    // Blocks until the UI thread has run everything posted before the call.
    void WaitForUiThread();
    std::thread::id uiThreadId() const;

private:
    struct Obj;
    std::shared_ptr<Obj> Lookup(JavaHandle handle) const;
    JavaObject Hand(std::shared_ptr<Obj> object);
    std::string TextArg(const JavaValue& value) const;
    void PostToUiThread(std::function<void()> run);
    void Launch(const Obj& intent);

    DesktopEntries apps_;
    std::shared_ptr<Obj> playerClass_, toastClass_, stringClass_, activity_, context_, packageManager_;

    mutable std::mutex mutex_;  // references and the launcher
    std::unordered_map<std::uint64_t, std::shared_ptr<Obj>> references_;
    std::uint64_t nextId_ = 1;
    Launcher launcher_;

    // The UI thread keeps this alive as long as it runs, so that the bridge
    // may even go while one of its runnables is running.
    struct UiThread {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> queue;
        int unfinished = 0;  // posted and not yet run to its end
        bool stopping = false;
        std::thread thread;
        bool callerIsUiThread = false;  // no thread could be started: runnables run when posted
        bool framePhase = false;        // runnables wait for the frame loop's UI-thread phase
        // The frame loop's UI-thread phase: runs what was posted before it.
        static void RunPosted(const std::shared_ptr<UiThread>& self);
        static void Loop(std::shared_ptr<UiThread> self);
        static void RunReported(std::function<void()>& run);
    };
    std::shared_ptr<UiThread> ui_ = std::make_shared<UiThread>();
};

}  // namespace engine::java
