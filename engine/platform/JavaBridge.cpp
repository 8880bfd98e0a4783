/*
 * Manages ownership of Java object handles and the bridge current in each world. A JavaObject
 * holds its bridge weakly, so it can outlive the bridge; releasing it then just forgets the
 * handle.
 */
#include "engine/platform/JavaBridge.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/platform/DesktopJavaBridge.h"

namespace engine::java {

JavaObject::JavaObject(JavaObject&& other) noexcept : bridge_(std::move(other.bridge_)), handle_(other.handle_) {
    // Leaves the source null, so the handle is released only once.
    other.handle_ = {};
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        // The old handle must go back to its own bridge before bridge_ is overwritten.
        Release();
        bridge_ = std::move(other.bridge_);
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

// Gives a second, separately released reference, or a null object when this one is null or its
// bridge is gone.
JavaObject JavaObject::NewReference() const {
    if (isNull()) return {};
    auto bridge = bridge_.lock();
    if (!bridge) return {};
    return JavaObject(bridge_, bridge->NewReference(handle_));
}

void JavaObject::Release() {
    if (isNull()) return;
    if (auto bridge = bridge_.lock()) bridge->ReleaseReference(handle_);
    handle_ = {};
    bridge_.reset();
}

namespace {
struct CurrentBridge final : WorldExtension {
    std::shared_ptr<JavaBridge> bridge;
};
std::shared_ptr<JavaBridge>& Slot() { return World::Get().Extension<CurrentBridge>().bridge; }
}  // namespace

std::shared_ptr<JavaBridge> JavaBridge::Current() {
    std::shared_ptr<JavaBridge>& current = Slot();
    // Created on first use, and again after Install was given null.
    if (!current) current = std::make_shared<DesktopJavaBridge>();
    return current;
}

void JavaBridge::Install(std::shared_ptr<JavaBridge> bridge) {
    // The previous bridge goes once the new one is in place: its end may wait for its UI thread.
    const std::shared_ptr<JavaBridge> previous = std::exchange(Slot(), std::move(bridge));
}

}  // namespace engine::java
