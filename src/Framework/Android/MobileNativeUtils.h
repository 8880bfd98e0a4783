#pragma once

#include <string>

// Tells whether another app is installed and launches it, by its package
// name (bundleId). urlScheme is not used on Android. A missing app, or a
// failure of the Java side while looking it up, counts as not installed;
// neither call raises an error for it.
class MobileNativeUtils {
public:
    // True when the app can be launched (installed, with a launcher entry).
    static bool CheckAppInstallation(const std::string& urlScheme, const std::string& bundleId);
    // Launches the app; does nothing when it cannot be launched.
    static void OpenApp(const std::string& urlScheme, const std::string& bundleId);
};
