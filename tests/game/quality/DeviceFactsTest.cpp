// The device facts the presets are chosen from, read from sample texts and a
// sample /sys/devices/system/cpu tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Device.h"
#include "engine/platform/desktop/LinuxHardware.h"
#include "engine/render/Renderer.h"

using engine::Device;
using engine::LinuxHardware;

namespace {

// The level is the major number times ten plus the first digit after the dot, so 4.50 gives 45.
// Text before the number is skipped, and the first version wins: the build number 1.2 does not
// disturb 3.00. Without a digit on both sides of a dot the result is 0.
TEST(DeviceFactsTest, ShaderLevelFromTheShadingLanguageVersion) {
    const struct {
        const char* text;
        int level;
    } cases[] = {{"4.50", 45},
                 {"3.30", 33},
                 {"4.60 NVIDIA", 46},
                 {"OpenGL ES GLSL ES 3.20", 32},
                 {"OpenGL ES GLSL ES 3.00 (build 1.2)", 30},
                 {"", 0},
                 {"version four", 0},
                 {"4.", 0}};
    for (const auto& c : cases) EXPECT_EQ(Device::ParseShaderLevel(c.text), c.level) << c.text;
}

// A sample tree: a slow and a fast cluster, a core without cpufreq, and
// entries that are not cores.
TEST(DeviceFactsTest, HighestFrequencyOfAnyCore) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's tree, and
    // removing the folder first clears anything left under a reused id.
    const fs::path root = fs::temp_directory_path() / ("parcel-cpu-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Lays out one entry the way the kernel does, with the frequency in kilohertz as text.
    const auto write = [&](const std::string& dir, const std::string& text) {
        fs::create_directories(root / dir / "cpufreq");
        std::ofstream(root / dir / "cpufreq" / "cpuinfo_max_freq") << text;
    };
    EXPECT_EQ(LinuxHardware::HighestCpufreqMegahertz(root.string()), 0);  // no tree at all
    fs::create_directories(root / "cpu1");                          // a core that says nothing
    EXPECT_EQ(LinuxHardware::HighestCpufreqMegahertz(root.string()), 0);
    write("cpu0", "1804800\n");
    write("cpu4", "2841600\n");
    write("cpu7", "<unknown>\n");
    write("cpufreq", "9000000\n");  // the policy directory, not a core
    write("cpuidle", "9000000\n");
    // The fastest core says 2841600 kHz, which is 2841.6 MHz and rounds up to 2842. The unreadable
    // cpu7 is passed over, and taking cpufreq or cpuidle for a core would have given 9000.
    EXPECT_EQ(LinuxHardware::HighestCpufreqMegahertz(root.string()), 2842);
    fs::remove_all(root);
}

// The system's own value is read first, because it differs by machine and may be 0 where nothing
// is reported; the test can only ask that it comes back once the override is removed.
TEST(DeviceFactsTest, ProcessorOverrideStandsInAndRestores) {
    const int system = Device::processorFrequency();
    Device::SetProcessorOverrideForTesting(engine::ProcessorInfo{"Phone", 8, 1601});
    EXPECT_EQ(Device::processorType(), "Phone");
    EXPECT_EQ(Device::processorCount(), 8);
    EXPECT_EQ(Device::processorFrequency(), 1601);
    Device::SetProcessorOverrideForTesting(std::nullopt);
    EXPECT_EQ(Device::processorFrequency(), system);
    EXPECT_GE(system, 0);
}

TEST(DeviceFactsTest, AnEstimateStandsInOnlyWhereTheSystemDoesNotSay) {
    Device::SetProcessorOverrideForTesting(std::nullopt);
    const int system = Device::processorFrequency();
    Device::SetEstimatedProcessorFrequency(1800);
    // A frequency the system reports wins over the estimate, so the expected value depends on the
    // machine running the test.
    EXPECT_EQ(Device::processorFrequency(), system > 0 ? system : 1800);
    // An estimate of 0 takes it away again, which keeps this process-wide value from reaching
    // later tests.
    Device::SetEstimatedProcessorFrequency(0);
    EXPECT_EQ(Device::processorFrequency(), system);
}

// The ANGLE prefix decides nothing by itself, as it appears on both sides of the table; the
// renderer named inside it does. An empty name counts as hardware.
TEST(DeviceFactsTest, SoftwareRenderersAreKnownByName) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Microsoft Basic Render Driver", true},
        {"Mali-G78 MP14", false},
        {"Adreno (TM) 650", false},
        {"ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Device::IsSoftwareRenderer(c.name), c.software) << c.name;
}

TEST(DeviceFactsTest, NullRendererReportsPlainValues) {
    Device::SetGraphicsDevice(engine::GraphicsDeviceInfo{"Some GPU", "OpenGL Core", 45, 4096});
    EXPECT_EQ(Device::graphicsMemorySize(), 4096);
    auto renderer = engine::CreateNullRenderer();
    EXPECT_EQ(renderer->device().name, "Null Device");
    renderer.reset();
    // Removing the stored facts brings back the null device's values, so the 4096 set above must
    // not survive.
    Device::SetGraphicsDevice(std::nullopt);
    EXPECT_EQ(Device::graphicsDeviceName(), "Null Device");
    EXPECT_EQ(Device::graphicsDeviceType(), "Null");
    EXPECT_EQ(Device::graphicsShaderLevel(), 0);
    EXPECT_EQ(Device::graphicsMemorySize(), 0);
}

}  // namespace
