#include "Framework/Android/ToastMessage.h"

#include <memory>

namespace Framework::Android {

using engine::java::JavaArgs;
using engine::java::JavaBridge;
using engine::java::JavaObject;
using engine::java::JavaRunnable;

namespace {

// What one request takes to the UI thread: its own message and its own
// reference to the context, so that a later request, which replaces the
// static fields on the main thread, cannot change or release them under it.
struct ToastRequest {
    std::weak_ptr<JavaBridge> bridge;
    std::string message;
    JavaObject context;
};

// On the UI thread.
void MakeAndShow(const ToastRequest& request) {
    const std::shared_ptr<JavaBridge> bridge = request.bridge.lock();
    if (!bridge) return;
    JavaObject toastClass = bridge->FindClass("android.widget.Toast");
    JavaObject stringClass = bridge->FindClass("java.lang.String");
    JavaObject text = bridge->NewObject(stringClass.handle(), JavaArgs{request.message});
    const int duration = bridge->GetStaticIntField(toastClass.handle(), "LENGTH_SHORT");
    JavaObject toast = bridge->CallStaticObjectMethod(
        toastClass.handle(), "makeText", JavaArgs{request.context.handle(), text.handle(), duration});
    bridge->CallVoidMethod(toast.handle(), "show", JavaArgs{});
}

}  // namespace

void ToastMessage::ShowToast(const std::string& message) {
    const std::shared_ptr<JavaBridge> bridge = JavaBridge::Current();
    playerClass = bridge->FindClass(JavaBridge::kPlayerClassName);
    currentActivity = bridge->GetStaticObjectField(playerClass.handle(), "currentActivity");
    context = bridge->CallObjectMethod(currentActivity.handle(), "getApplicationContext", JavaArgs{});
    toastString = message;

    auto request = std::make_shared<ToastRequest>(ToastRequest{bridge, message, context.NewReference()});
    bridge->CallVoidMethod(currentActivity.handle(), "runOnUiThread",
                           JavaArgs{JavaRunnable{[request] { MakeAndShow(*request); }}});
}

}  // namespace Framework::Android
