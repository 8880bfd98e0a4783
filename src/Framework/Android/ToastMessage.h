#pragma once

#include <string>

#include "engine/platform/JavaBridge.h"

namespace Framework::Android {

// Shows a short Android toast. The request is made on the main thread and
// handed to the activity's UI thread, which alone creates and shows the
// toast. The static fields hold the handles and the message of the latest
// request.
class ToastMessage {
public:
    static inline std::string toastString;
    static inline engine::java::JavaObject currentActivity;
    static inline engine::java::JavaObject playerClass;
    static inline engine::java::JavaObject context;

    static void ShowToast(const std::string& message);
};

}  // namespace Framework::Android
