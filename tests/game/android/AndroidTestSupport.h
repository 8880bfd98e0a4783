/*
 * Supplies a bridge that behaves like the desktop one but keeps a record for tests to compare
 * with. Each override first writes the call down as text and then passes it on, so a call that
 * throws is recorded too. Calls can come from the test's thread and from the UI thread, so both
 * records sit behind one mutex and are handed out as copies.
 */
#pragma once
// A desktop bridge over the fixture's desktop entries that writes down every
// call it gets (with its thread) and the apps it was asked to start.

#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/platform/DesktopJavaBridge.h"

// PARCEL_SOURCE_DIR has to be a string literal macro set by the build, since it is joined to the
// path at compile time.
inline std::vector<std::string> FixtureDirectories() {
    const std::string root = PARCEL_SOURCE_DIR "/tests/game/android/fixtures/";
    return {root + "user/applications", root + "system/applications"};
}

class RecordingBridge : public engine::java::DesktopJavaBridge {
public:
    using JavaArgs = engine::java::JavaArgs;
    using JavaHandle = engine::java::JavaHandle;
    using JavaObject = engine::java::JavaObject;

    struct Call {
        std::thread::id thread;
        std::string text;  // "CallObjectMethod activity.getPackageManager()"
    };
    struct Launch {
        std::vector<std::string> arguments;
        std::string workingDirectory;
    };

    RecordingBridge() : DesktopJavaBridge(engine::DesktopEntries(FixtureDirectories())) {
        // Returns true, so the bridge takes the app as started although no process is launched. A
        // test can install its own launcher with SetLauncher, and then nothing more is added to
        // launches.
        SetLauncher([this](const std::vector<std::string>& arguments, const std::string& dir, std::string&) {
            std::lock_guard lock(recordMutex);
            launches.push_back({arguments, dir});
            return true;
        });
    }

    // A call of this method fails on the Java side.
    std::string failingMethod;

    JavaObject FindClass(const std::string& className) override {
        Record("FindClass " + className);
        return DesktopJavaBridge::FindClass(className);
    }
    JavaObject GetStaticObjectField(JavaHandle c, const std::string& field) override {
        Record("GetStaticObjectField " + Describe(c) + "." + field);
        return DesktopJavaBridge::GetStaticObjectField(c, field);
    }
    int GetStaticIntField(JavaHandle c, const std::string& field) override {
        Record("GetStaticIntField " + Describe(c) + "." + field);
        return DesktopJavaBridge::GetStaticIntField(c, field);
    }
    JavaObject NewObject(JavaHandle c, const JavaArgs& args) override {
        Record("NewObject " + Describe(c) + Args(args));
        return DesktopJavaBridge::NewObject(c, args);
    }
    JavaObject CallObjectMethod(JavaHandle o, const std::string& method, const JavaArgs& args) override {
        Record("CallObjectMethod " + Describe(o) + "." + method + Args(args));
        // Only object calls look at failingMethod. The call is already recorded by now, so a
        // refused call still shows in Calls().
        if (method == failingMethod) throw engine::java::JavaException("java.lang.SecurityException: refused");
        return DesktopJavaBridge::CallObjectMethod(o, method, args);
    }
    void CallVoidMethod(JavaHandle o, const std::string& method, const JavaArgs& args) override {
        Record("CallVoidMethod " + Describe(o) + "." + method + Args(args));
        DesktopJavaBridge::CallVoidMethod(o, method, args);
    }
    JavaObject CallStaticObjectMethod(JavaHandle c, const std::string& method, const JavaArgs& args) override {
        Record("CallStaticObjectMethod " + Describe(c) + "." + method + Args(args));
        return DesktopJavaBridge::CallStaticObjectMethod(c, method, args);
    }

    // The copy lets a test walk through the calls while another thread goes on recording.
    std::vector<Call> Calls() {
        std::lock_guard lock(recordMutex);
        return calls;
    }
    // Takes no lock itself: Calls() does, and locking the same std::mutex twice on one thread is
    // not allowed.
    std::vector<std::string> CallTexts() {
        std::vector<std::string> out;
        for (const Call& c : Calls()) out.push_back(c.text);
        return out;
    }
    std::vector<Launch> Launches() {
        std::lock_guard lock(recordMutex);
        return launches;
    }

private:
    // Writes the arguments as they would look in source: strings in quotes, handles as the bridge
    // describes them, and a runnable just as that word. A package lookup gives ("sub-tool"), a
    // call without arguments ().
    std::string Args(const JavaArgs& args) const {
        std::string out = "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) out += ", ";
            const auto& a = args[i];
            if (std::holds_alternative<std::nullptr_t>(a)) out += "null";
            else if (auto* h = std::get_if<JavaHandle>(&a)) out += Describe(*h);
            else if (auto* s = std::get_if<std::string>(&a)) out += "\"" + *s + "\"";
            else if (auto* n = std::get_if<int>(&a)) out += std::to_string(*n);
            else if (auto* b = std::get_if<bool>(&a)) out += *b ? "true" : "false";
            else out += "runnable";
        }
        return out + ")";
    }
    // Runs on the caller's thread, which is how the right thread id gets stored. The text is
    // complete before the lock is taken, so Describe never runs under recordMutex.
    void Record(std::string text) {
        std::lock_guard lock(recordMutex);
        calls.push_back({std::this_thread::get_id(), std::move(text)});
    }

    // Guards both calls and launches.
    std::mutex recordMutex;
    std::vector<Call> calls;
    std::vector<Launch> launches;
};
