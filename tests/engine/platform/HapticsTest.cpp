/*
 * Checks that haptic requests reach whichever service is installed and that the logging service
 * turns each of them into a log line. The first test installs a recorder that appends one word per
 * call to a vector owned by the test, then swaps it out. The second calls a logging service
 * directly and reads its output through the log sink, which both tests reset before they end.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

using engine::Haptics;
using engine::IHapticService;
using engine::Log;
using engine::LogType;

namespace {

class RecordingHaptics : public IHapticService {
public:
    explicit RecordingHaptics(std::vector<std::string>& calls) : calls_(calls) {}
    void ImpactLight() override { calls_.push_back("light"); }
    void NotificationSuccess() override { calls_.push_back("success"); }
    void NotificationWarning() override { calls_.push_back("warning"); }
    void NotificationFailure() override { calls_.push_back("failure"); }

private:
    // Held by reference so the test can still read the calls after handing the recorder over; the
    // vector must outlive it.
    std::vector<std::string>& calls_;
};

TEST(HapticsTest, InstalledServiceReceivesRequestsUntilReplaced) {
    std::vector<std::string> calls;
    Haptics::SetService(std::make_unique<RecordingHaptics>(calls));
    Haptics::Service().ImpactLight();
    Haptics::Service().NotificationFailure();
    Haptics::Service().NotificationSuccess();
    Haptics::Service().NotificationWarning();
    EXPECT_EQ(calls, (std::vector<std::string>{"light", "failure", "success", "warning"}));

    // Null goes back to the default service; the recording one hears nothing more.
    Log::SetSink([](LogType, const std::string&) {});
    Haptics::SetService(nullptr);
    Haptics::Service().ImpactLight();
    Log::SetSink(nullptr);
    // Still the four entries from before the switch; a fifth would mean the last ImpactLight
    // reached the recorder.
    EXPECT_EQ(calls.size(), 4u);
}

TEST(HapticsTest, LoggingServiceWritesOneDebugLinePerRequest) {
    std::vector<std::pair<LogType, std::string>> lines;
    Log::SetSink([&](LogType type, const std::string& message) { lines.emplace_back(type, message); });
    engine::LoggingHapticService service;
    service.ImpactLight();
    service.NotificationSuccess();
    service.NotificationWarning();
    service.NotificationFailure();
    Log::SetSink(nullptr);
    const std::vector<std::pair<LogType, std::string>> expected = {
        {LogType::Debug, "[Haptics] Impact light"},
        {LogType::Debug, "[Haptics] Notification success"},
        {LogType::Debug, "[Haptics] Notification warning"},
        {LogType::Debug, "[Haptics] Notification failure"},
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
