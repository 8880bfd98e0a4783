/*
 * Answers a small fixed set of Java calls on a desktop with plain C++ objects. The caller holds
 * numbered handles, and references_ maps each to a shared Obj; a call looks its handle up, matches
 * the object and method name, and throws JavaException when nothing fits. Launching an app goes
 * from the activity to the package manager, to an intent and back to startActivity, while a toast
 * is made by makeText and posted by show. Runnables wait in ui_ for a worker thread or the world's
 * frame hook, or run at once where no thread can start. mutex_ guards the references and the
 * launcher, ui_->mutex the queue.
 */
#include "engine/platform/DesktopJavaBridge.h"

#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ToastOverlay.h"

namespace engine::java {

// One struct serves for each kind of Java object, and kind tells which of the other fields carry
// meaning. Objects are shared by pointer, so several handles can stand for the same one and the
// bridge can recognise its fixed objects by comparing pointers.
struct DesktopJavaBridge::Obj {
    enum class Kind { Class, Activity, Context, PackageManager, Intent, String, Toast };
    Kind kind = Kind::Class;
    std::string text;  // class name, string value, toast text, intent's app id
    int duration = 0;  // a toast's LENGTH_ value
    DesktopEntry entry;  // an intent's app

    static std::shared_ptr<Obj> Make(Kind kind, std::string text, int duration = 0, DesktopEntry entry = {}) {
        auto made = std::make_shared<Obj>();
        made->kind = kind;
        made->text = std::move(text);
        made->duration = duration;
        made->entry = std::move(entry);
        return made;
    }
};

namespace {

constexpr const char* kToastClass = "android.widget.Toast";
constexpr const char* kStringClass = "java.lang.String";
// The game reads these two through GetStaticIntField and passes one back to makeText. On show, any
// value other than kLengthLong gives the short duration.
constexpr int kLengthShort = 0;
constexpr int kLengthLong = 1;

// Being noreturn, it can end a function that returns a value without a dummy return after it.
[[noreturn]] void Fail(const std::string& what) { throw JavaException(what); }

}  // namespace

DesktopJavaBridge::DesktopJavaBridge(UiThreadMode mode) : DesktopJavaBridge(DesktopEntries(), mode) {}

DesktopJavaBridge::DesktopJavaBridge(DesktopEntries apps, UiThreadMode mode) : apps_(std::move(apps)) {
    // Set before the first post and not changed afterwards, so PostToUiThread and WaitForUiThread
    // read it without the lock.
    ui_->framePhase = mode == UiThreadMode::FramePhase;
    using K = Obj::Kind;
    // These fixed objects are owned by the bridge itself, so releasing every handle to one doesn't
    // destroy it.
    playerClass_ = Obj::Make(K::Class, kPlayerClassName);
    toastClass_ = Obj::Make(K::Class, kToastClass);
    stringClass_ = Obj::Make(K::Class, kStringClass);
    activity_ = Obj::Make(K::Activity, "");
    context_ = Obj::Make(K::Context, "");
    packageManager_ = Obj::Make(K::PackageManager, "");
    launcher_ = &DesktopEntries::Spawn;
    // Made on the main thread (the first bridge call of the game, or a test).
    ToastOverlay::EnsureOverlayProducer();
}

// Stops the UI thread. A runnable already running is allowed to finish, while those still queued
// are dropped without being run.
DesktopJavaBridge::~DesktopJavaBridge() {
    std::thread thread;
    {
        std::lock_guard lock(ui_->mutex);
        ui_->stopping = true;
        // The thread is moved out under the lock but joined without it, because the loop needs the
        // same mutex to see stopping and return.
        thread = std::move(ui_->thread);
    }
    // Wakes the loop and also anyone blocked in WaitForUiThread; both check stopping.
    ui_->changed.notify_all();
    // No thread exists if nothing was posted, in frame phase mode, or where starting one failed.
    if (!thread.joinable()) return;
    // The last owner may be a runnable on the UI thread itself.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

// Returns a shared pointer, so the object stays alive for the caller even if another thread
// releases the handle right after. Id 0 stands for Java's null.
std::shared_ptr<DesktopJavaBridge::Obj> DesktopJavaBridge::Lookup(JavaHandle handle) const {
    if (handle.id == 0) Fail("java.lang.NullPointerException");
    std::lock_guard lock(mutex_);
    auto it = references_.find(handle.id);
    if (it == references_.end()) Fail("a released or unknown reference");
    return it->second;
}

// Registers the object under a new id each time. Two FindClass calls for one class give two
// handles to the same Obj, and releasing one leaves the other valid. A null object becomes an
// empty JavaObject.
JavaObject DesktopJavaBridge::Hand(std::shared_ptr<Obj> object) {
    if (!object) return {};
    std::lock_guard lock(mutex_);
    const JavaHandle handle{nextId_++};
    references_.emplace(handle.id, std::move(object));
    return Own(handle);
}

// Accepts a C++ string or a handle to a String object made by NewObject; anything else fails.
std::string DesktopJavaBridge::TextArg(const JavaValue& value) const {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* handle = std::get_if<JavaHandle>(&value)) {
        auto object = Lookup(*handle);
        if (object->kind == Obj::Kind::String) return object->text;
    }
    Fail("java.lang.IllegalArgumentException: a string was expected");
}

JavaObject DesktopJavaBridge::FindClass(const std::string& className) {
    for (const auto& known : {playerClass_, toastClass_, stringClass_})
        if (known->text == className) return Hand(known);
    Fail("java.lang.ClassNotFoundException: " + className);
}

JavaObject DesktopJavaBridge::GetStaticObjectField(JavaHandle javaClass, const std::string& field) {
    auto cls = Lookup(javaClass);
    // The pointer comparison works because each handle to the player class leads to the one object
    // made in the constructor.
    if (cls == playerClass_ && field == "currentActivity") return Hand(activity_);
    Fail("java.lang.NoSuchFieldError: " + cls->text + "." + field);
}

int DesktopJavaBridge::GetStaticIntField(JavaHandle javaClass, const std::string& field) {
    auto cls = Lookup(javaClass);
    if (cls == toastClass_ && field == "LENGTH_SHORT") return kLengthShort;
    if (cls == toastClass_ && field == "LENGTH_LONG") return kLengthLong;
    Fail("java.lang.NoSuchFieldError: " + cls->text + "." + field);
}

JavaObject DesktopJavaBridge::NewObject(JavaHandle javaClass, const JavaArgs& args) {
    auto cls = Lookup(javaClass);
    // Without an argument this makes an empty string, like Java's own String constructor.
    if (cls == stringClass_ && args.size() <= 1)
        return Hand(Obj::Make(Obj::Kind::String, args.empty() ? std::string() : TextArg(args[0])));
    Fail("java.lang.NoSuchMethodError: no such constructor of " + cls->text);
}

JavaObject DesktopJavaBridge::CallObjectMethod(JavaHandle object, const std::string& method, const JavaArgs& args) {
    auto target = Lookup(object);
    if (target == activity_ && args.empty()) {
        if (method == "getApplicationContext") return Hand(context_);
        if (method == "getPackageManager") return Hand(packageManager_);
    }
    if (target == packageManager_ && method == "getLaunchIntentForPackage" && args.size() == 1) {
        const std::string packageName = TextArg(args[0]);
        std::optional<DesktopEntry> entry = apps_.Find(packageName);
        // An unknown or unlaunchable app gives null rather than an exception, as Android does, so
        // the caller has to test the result before startActivity.
        if (!entry || !DesktopEntries::Launchable(*entry)) return {};
        // Copied before the entry is moved from. Arguments are evaluated in no fixed order, so
        // reading the id inside the call could find it already emptied.
        std::string id = entry->id;
        return Hand(Obj::Make(Obj::Kind::Intent, std::move(id), 0, std::move(*entry)));
    }
    Fail("java.lang.NoSuchMethodError: " + Describe(object) + "." + method);
}

void DesktopJavaBridge::CallVoidMethod(JavaHandle object, const std::string& method, const JavaArgs& args) {
    auto target = Lookup(object);
    if (target == activity_ && method == "runOnUiThread" && args.size() == 1) {
        const auto* runnable = std::get_if<JavaRunnable>(&args[0]);
        if (!runnable || !runnable->run) Fail("java.lang.NullPointerException: runOnUiThread without a runnable");
        PostToUiThread(runnable->run);
        return;
    }
    if (target == activity_ && method == "startActivity" && args.size() == 1) {
        const auto* intent = std::get_if<JavaHandle>(&args[0]);
        if (!intent) Fail("java.lang.NullPointerException: startActivity without an intent");
        auto launched = Lookup(*intent);
        if (launched->kind != Obj::Kind::Intent) Fail("java.lang.IllegalArgumentException: not an intent");
        // A program that can't be started is only logged by Launch; the caller gets no exception.
        Launch(*launched);
        return;
    }
    // Toasts are told by kind and not by pointer, since makeText creates a new object each time.
    if (target->kind == Obj::Kind::Toast && method == "show" && args.empty()) {
        ToastOverlay::Post(target->text,
                           target->duration == kLengthLong ? ToastOverlay::kLongDuration : ToastOverlay::kShortDuration);
        return;
    }
    Fail("java.lang.NoSuchMethodError: " + Describe(object) + "." + method);
}

JavaObject DesktopJavaBridge::CallStaticObjectMethod(JavaHandle javaClass, const std::string& method,
                                                     const JavaArgs& args) {
    auto cls = Lookup(javaClass);
    if (cls == toastClass_ && method == "makeText" && args.size() == 3) {
        const auto* contextArg = std::get_if<JavaHandle>(&args[0]);
        // Only the object returned by getApplicationContext is accepted; the activity is a
        // different object here and is refused.
        if (!contextArg || Lookup(*contextArg) != context_)
            Fail("java.lang.IllegalArgumentException: makeText needs the context");
        const auto* duration = std::get_if<int>(&args[2]);
        if (!duration) Fail("java.lang.IllegalArgumentException: makeText needs a duration");
        return Hand(Obj::Make(Obj::Kind::Toast, TextArg(args[1]), *duration));
    }
    Fail("java.lang.NoSuchMethodError: " + cls->text + "." + method);
}

// Lookup takes and frees mutex_ on its own before it is locked here. The result is a bare handle,
// so whoever asked for it has to pass it to ReleaseReference.
JavaHandle DesktopJavaBridge::NewReference(JavaHandle handle) {
    auto object = Lookup(handle);
    std::lock_guard lock(mutex_);
    const JavaHandle copy{nextId_++};
    references_.emplace(copy.id, std::move(object));
    return copy;
}

void DesktopJavaBridge::ReleaseReference(JavaHandle handle) {
    std::lock_guard lock(mutex_);
    // Releasing null, or the same handle twice, does nothing. Ids only count up, so an old handle
    // can't come to mean a newer object.
    references_.erase(handle.id);
}

void DesktopJavaBridge::SetLauncher(Launcher launcher) {
    std::lock_guard lock(mutex_);
    launcher_ = std::move(launcher);
}

// Counts handles, not objects: two handles to the activity count as two.
std::size_t DesktopJavaBridge::liveReferences() const {
    std::lock_guard lock(mutex_);
    return references_.size();
}

// Builds the text for error messages, so a null or released handle gets a word of its own instead
// of failing as in Lookup.
std::string DesktopJavaBridge::Describe(JavaHandle handle) const {
    if (handle.id == 0) return "null";
    std::shared_ptr<Obj> object;
    {
        std::lock_guard lock(mutex_);
        auto it = references_.find(handle.id);
        if (it == references_.end()) return "released";
        object = it->second;
    }
    switch (object->kind) {
        case Obj::Kind::Class: return "class " + object->text;
        case Obj::Kind::Activity: return "activity";
        case Obj::Kind::Context: return "context";
        case Obj::Kind::PackageManager: return "package manager";
        case Obj::Kind::Intent: return "intent " + object->text;
        case Obj::Kind::String: return "string " + object->text;
        case Obj::Kind::Toast: return "toast " + object->text;
    }
    return "object";
}

void DesktopJavaBridge::Launch(const Obj& intent) {
    const std::optional<std::vector<std::string>> arguments = DesktopEntries::LaunchArguments(intent.entry);
    Launcher launcher;
    {
        std::lock_guard lock(mutex_);
        // The launcher is copied under the lock and called outside it, so a slow launcher doesn't
        // hold up other bridge calls.
        launcher = launcher_;
    }
    // This text remains when the Exec line gave no arguments or no launcher is set.
    std::string error = "no arguments";
    if (arguments && launcher && launcher(*arguments, intent.entry.path, error)) return;
    // Reached from the main thread (the game's launch calls), where the log lives.
    Log::Error("[JavaBridge] Could not start the app '" + intent.text + "' (" + intent.entry.file + "): " + error);
}

// Hands a runnable to the UI thread in one of three ways: queued for the frame hook, queued for
// the worker thread, or run before this returns. Once the bridge is stopping, the runnable is
// dropped.
void DesktopJavaBridge::PostToUiThread(std::function<void()> run) {
    if (ui_->framePhase) {
        {
            std::lock_guard lock(ui_->mutex);
            if (ui_->stopping) return;
            ui_->queue.push_back(std::move(run));
            // Counts runnables that are queued or still running, since an empty queue alone
            // wouldn't show that the last one has ended.
            ++ui_->unfinished;
        }
        // Posted from the main thread, so the world at hand is the one the
        // frame loop steps; a world made since the last post gets the phase too.
        World::Get().hooks().uiThread = [ui = std::weak_ptr<UiThread>(ui_)] {
            // The hook holds only a weak pointer, so a world that outlives the bridge neither
            // keeps this state alive nor touches it after it is gone.
            if (const std::shared_ptr<UiThread> self = ui.lock()) UiThread::RunPosted(self);
        };
        return;
    }
    bool runHere = false;
    {
        std::lock_guard lock(ui_->mutex);
        if (ui_->stopping) return;
        // The thread is started by the first post. A failed start is remembered in
        // callerIsUiThread and not tried again.
        if (!ui_->thread.joinable() && !ui_->callerIsUiThread) {
            try {
                // The loop gets its own shared pointer, so the state outlives the bridge if the
                // destructor has to detach the thread.
                ui_->thread = std::thread(&UiThread::Loop, ui_);
            } catch (const std::system_error&) {
                // Where no thread can be started (a browser page), the caller's
                // thread is the UI thread, and a runnable posted from the UI
                // thread runs at once, as Android's runOnUiThread does.
                ui_->callerIsUiThread = true;
            }
        }
        runHere = ui_->callerIsUiThread;
        if (!runHere) {
            ui_->queue.push_back(std::move(run));
            ++ui_->unfinished;
        }
    }
    if (runHere) {
        // Runs without the lock, so the runnable may itself post another one, which then runs
        // nested inside it.
        UiThread::RunReported(run);
        return;
    }
    ui_->changed.notify_all();
}

// Runs one runnable and reports a std::exception instead of letting it out, since one leaving the
// thread's function would end the process. It writes to stderr because this may not be the main
// thread.
void DesktopJavaBridge::UiThread::RunReported(std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        const std::string line = Log::Escape(std::string("[JavaBridge] A runnable on the UI thread failed: ") + e.what());
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    run = nullptr;  // what it holds goes on this thread, before it counts as done
}

void DesktopJavaBridge::UiThread::Loop(std::shared_ptr<UiThread> self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
        self->changed.wait(lock, [&] { return self->stopping || !self->queue.empty(); });
        // Checked before the queue, so stopping wins over work that is still waiting.
        if (self->stopping) return;
        std::function<void()> run = std::move(self->queue.front());
        self->queue.pop_front();
        // The lock is released while the runnable runs; otherwise a post from inside it would
        // block on this mutex forever.
        lock.unlock();
        RunReported(run);
        lock.lock();
        // Lowered only after the run and the release of its captures, so WaitForUiThread can't
        // return while either is still going on.
        --self->unfinished;
        self->changed.notify_all();
    }
}

void DesktopJavaBridge::UiThread::RunPosted(const std::shared_ptr<UiThread>& self) {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(self->mutex);
        if (self->stopping) return;
        // Taking the whole queue at once bounds the work of a frame: a runnable that posts itself
        // again runs once per phase instead of looping here.
        due.swap(self->queue);  // what these post waits for the next phase
    }
    for (std::function<void()>& run : due) {
        RunReported(run);
        // Locked after each run and not during it, so runnables are free to post.
        std::lock_guard lock(self->mutex);
        --self->unfinished;
    }
    self->changed.notify_all();
}

// Returns when no runnable is queued or running, or when the bridge is stopping. It must not be
// called from a queued runnable, whose own count would keep unfinished above zero.
void DesktopJavaBridge::WaitForUiThread() {
    if (ui_->framePhase) {
        // The caller is the main thread, which runs the UI thread's work itself.
        for (;;) {
            {
                std::lock_guard lock(ui_->mutex);
                if (ui_->unfinished == 0 || ui_->stopping) return;
            }
            // One pass may not be enough. If A posts B, the count goes from 1 to 2 and back to 1
            // when A ends, and the second pass runs B and brings it to 0.
            UiThread::RunPosted(ui_);
        }
    }
    std::unique_lock lock(ui_->mutex);
    // Where the caller's thread serves as the UI thread nothing is ever counted, so this returns
    // at once.
    ui_->changed.wait(lock, [this] { return ui_->unfinished == 0 || ui_->stopping; });
}

// Gives the default id, which matches no running thread, as long as no worker thread has been
// started.
std::thread::id DesktopJavaBridge::uiThreadId() const {
    std::lock_guard lock(ui_->mutex);
    return ui_->thread.get_id();
}

}  // namespace engine::java
