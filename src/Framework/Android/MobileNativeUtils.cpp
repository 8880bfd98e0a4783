/*
 * Asks Android's package manager, through the Java bridge, for the launch intent of a package.
 * Both public calls run the same lookup: one only tests whether an intent came back, the other
 * starts the activity with it.
 */
#include "Framework/Android/MobileNativeUtils.h"

#include <memory>

#include "engine/platform/JavaBridge.h"

using engine::java::JavaArgs;
using engine::java::JavaBridge;
using engine::java::JavaException;
using engine::java::JavaObject;

namespace {

// Every Java object the lookup obtained; each is released when this goes.
struct LaunchLookup {
    JavaObject playerClass;
    JavaObject currentActivity;
    JavaObject packageManager;
    JavaObject launchIntent;  // null: not installed, or no launcher entry
};

// Each step needs the handle from the one before: player class, current activity, package manager,
// intent. A Java exception at any step skips the rest, and the caller sees a null intent.
LaunchLookup Lookup(JavaBridge& bridge, const std::string& bundleId) {
    LaunchLookup lookup;
    try {
        lookup.playerClass = bridge.FindClass(JavaBridge::kPlayerClassName);
        lookup.currentActivity = bridge.GetStaticObjectField(lookup.playerClass.handle(), "currentActivity");
        lookup.packageManager =
            bridge.CallObjectMethod(lookup.currentActivity.handle(), "getPackageManager", JavaArgs{});
        lookup.launchIntent =
            bridge.CallObjectMethod(lookup.packageManager.handle(), "getLaunchIntentForPackage", JavaArgs{bundleId});
    } catch (const JavaException&) {
        lookup.launchIntent.Release();  // counts as not installed
    }
    return lookup;
}

}  // namespace

bool MobileNativeUtils::CheckAppInstallation(const std::string& /*urlScheme*/, const std::string& bundleId) {
    const std::shared_ptr<JavaBridge> bridge = JavaBridge::Current();
    // The temporary lookup lives until the end of this statement, so its handles are released
    // after the intent has been tested.
    return static_cast<bool>(Lookup(*bridge, bundleId).launchIntent);
}

void MobileNativeUtils::OpenApp(const std::string& /*urlScheme*/, const std::string& bundleId) {
    const std::shared_ptr<JavaBridge> bridge = JavaBridge::Current();
    // The lookup is kept in a local because startActivity needs both its activity and its intent.
    LaunchLookup lookup = Lookup(*bridge, bundleId);
    if (lookup.launchIntent)
        bridge->CallVoidMethod(lookup.currentActivity.handle(), "startActivity", JavaArgs{lookup.launchIntent.handle()});
}
