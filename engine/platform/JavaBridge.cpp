/*
 * Pairs each Java reference with the bridge that issued it, and keeps the process's current bridge
 * under one mutex. A JavaObject owns one handle and watches its bridge weakly. Moving hands the
 * handle over, and releasing passes it to the bridge only if that is still alive.
 */
#include "engine/platform/JavaBridge.h"

#include <mutex>

#include "engine/platform/DesktopJavaBridge.h"

namespace engine::java {

JavaObject::JavaObject(JavaObject&& other) noexcept : bridge_(std::move(other.bridge_)), handle_(other.handle_) {
    // Nulled so that the source's destructor does not release the same handle a second time.
    other.handle_ = {};
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        // The old reference must go before its handle is overwritten.
        Release();
        bridge_ = std::move(other.bridge_);
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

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
std::mutex g_currentMutex;
std::shared_ptr<JavaBridge> g_current;
}  // namespace

std::shared_ptr<JavaBridge> JavaBridge::Current() {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) g_current = std::make_shared<DesktopJavaBridge>();
    return g_current;
}

void JavaBridge::Install(std::shared_ptr<JavaBridge> bridge) {
    std::shared_ptr<JavaBridge> previous;
    {
        std::lock_guard lock(g_currentMutex);
        previous = std::move(g_current);
        g_current = std::move(bridge);
    }
    // The previous bridge goes outside the lock: its UI thread may be finishing a call.
}

}  // namespace engine::java
