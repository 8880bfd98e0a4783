#pragma once
// Calls from the game into the Java classes and objects of the Android
// platform: class lookup, static fields, instance and static method calls,
// object construction, runnables and the release of references.
//
// On a device this is JNI; on the desktop a stand-in (DesktopJavaBridge.h)
// implements the few classes and methods the framework calls. The bridge
// may be called from any thread: the UI thread of the activity runs the
// runnables posted to it ("runOnUiThread").
//
// Every object a call returns is a new reference owned by the caller: a
// JavaObject releases it when it goes (or on Release()). A Java-side failure
// (an unknown class, method or field, an exception thrown in Java) raises
// JavaException.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine::java {

class JavaBridge;

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bridge's number for one reference; 0 is Java's null.
struct JavaHandle {
    std::uint64_t id = 0;
    bool operator==(const JavaHandle&) const = default;
};

// An owned reference to a Java object or class (null when a call gave none).
class JavaObject {
public:
    JavaObject() = default;
    JavaObject(std::weak_ptr<JavaBridge> bridge, JavaHandle handle) : bridge_(std::move(bridge)), handle_(handle) {}
    ~JavaObject() { Release(); }
    JavaObject(JavaObject&& other) noexcept;
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    JavaHandle handle() const { return handle_; }
    bool isNull() const { return handle_.id == 0; }
    explicit operator bool() const { return !isNull(); }
    // Another reference to the same Java object, owned by its holder (for
    // handing an object to another thread).
    JavaObject NewReference() const;
    // Lets the reference go now; the object becomes null.
    void Release();

private:
    std::weak_ptr<JavaBridge> bridge_;  // a bridge that is gone has nothing left to release
    JavaHandle handle_;
};

// A java.lang.Runnable whose run() calls the function, on the thread Java runs it on.
struct JavaRunnable {
    std::function<void()> run;
};

// An argument of a call: null, an object, a string (converted to a Java
// string), an int, a bool or a runnable.
using JavaValue = std::variant<std::nullptr_t, JavaHandle, std::string, int, bool, JavaRunnable>;
using JavaArgs = std::vector<JavaValue>;

class JavaBridge : public std::enable_shared_from_this<JavaBridge> {
public:
    virtual ~JavaBridge() = default;

    // The class by its fully qualified name ("android.widget.Toast").
    virtual JavaObject FindClass(const std::string& className) = 0;
    virtual JavaObject GetStaticObjectField(JavaHandle javaClass, const std::string& field) = 0;
    virtual int GetStaticIntField(JavaHandle javaClass, const std::string& field) = 0;
    // A new object of the class, built by the constructor that takes args.
    virtual JavaObject NewObject(JavaHandle javaClass, const JavaArgs& args) = 0;
    // Methods that return an object (null for a Java null) or nothing.
    virtual JavaObject CallObjectMethod(JavaHandle object, const std::string& method, const JavaArgs& args) = 0;
    virtual void CallVoidMethod(JavaHandle object, const std::string& method, const JavaArgs& args) = 0;
    virtual JavaObject CallStaticObjectMethod(JavaHandle javaClass, const std::string& method, const JavaArgs& args) = 0;

    virtual JavaHandle NewReference(JavaHandle handle) = 0;
    virtual void ReleaseReference(JavaHandle handle) = 0;

    // The bridge of the world: the one installed, or else the desktop
    // stand-in; a new world starts with none installed. Main thread.
    // Callers keep the pointer for the length of their call.
    static std::shared_ptr<JavaBridge> Current();
    // Installs a bridge (null: back to the desktop stand-in on the next use).
    static void Install(std::shared_ptr<JavaBridge> bridge);

    // The class of the engine's Java player, whose static field
    // "currentActivity" holds the current activity.
    static constexpr const char* kPlayerClassName = "org.parceldrive.engine.GamePlayer";

protected:
    JavaObject Own(JavaHandle handle) { return JavaObject(weak_from_this(), handle); }
};

}  // namespace engine::java
