/*
 * Feeds fixed texts in the style of /proc to the LinuxHardware parsers, then asks Device about the
 * machine the test runs on. The parsers work on text alone, so exact results can be demanded,
 * while the live values only have to lie in a usable range. A field that is missing or unreadable
 * gives an empty string or 0.
 */
#include "engine/core/Device.h"
#include "engine/platform/desktop/LinuxHardware.h"

#include <gtest/gtest.h>

using engine::Device;
using engine::LinuxHardware;

namespace {

// Several lines are there to mislead: "model" and "cpu MHz dynamic" begin like the wanted names,
// and a second processor follows. The right answers are the first model name without its trailing
// space, and 2499.6 rounded to 2500.
constexpr const char* kIntelCpuInfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model\t\t: 85\n"
    "model name\t: Intel(R) Xeon(R) Platinum 8259CL CPU @ 2.50GHz \n"
    "cpu MHz dynamic\t: 999.9\n"
    "cpu MHz\t\t: 2499.600\n"
    "\n"
    "processor\t: 1\n"
    "model name\t: Second entry\n"
    "cpu MHz\t\t: 1200.000\n";

// Has no "model name", so the type must come from the Hardware line, and no "cpu MHz", so the
// frequency is 0.
constexpr const char* kArmCpuInfo =
    "Processor\t: AArch64 Processor rev 4 (aarch64)\n"
    "processor\t: 0\n"
    "BogoMIPS\t: 38.40\n"
    "Hardware\t: Qualcomm Technologies, Inc SM8150\n";

constexpr const char* kMemInfo =
    "MemFree:         1234567 kB\n"
    "MemTotal:       16314496 kB\n"
    "MemAvailable:   10000000 kB\n";

TEST(DeviceTest, ParsersReadTheirFieldsFromSampleTexts) {
    EXPECT_EQ(LinuxHardware::ParseProcessorType(kIntelCpuInfo), "Intel(R) Xeon(R) Platinum 8259CL CPU @ 2.50GHz");
    EXPECT_EQ(LinuxHardware::ParseProcessorType(kArmCpuInfo), "Qualcomm Technologies, Inc SM8150");
    EXPECT_EQ(LinuxHardware::ParseProcessorType("processor\t: 0\n"), "");
    EXPECT_EQ(LinuxHardware::ParseProcessorType(""), "");

    EXPECT_EQ(LinuxHardware::ParseCpuInfoMegahertz(kIntelCpuInfo), 2500);
    EXPECT_EQ(LinuxHardware::ParseCpuInfoMegahertz(kArmCpuInfo), 0);
    EXPECT_EQ(LinuxHardware::ParseCpuInfoMegahertz("cpu MHz\t: fast\n"), 0);

    EXPECT_EQ(LinuxHardware::ParseKilohertzAsMegahertz("3600000\n"), 3600);
    // 1804.8 MHz is rounded up, not cut off.
    EXPECT_EQ(LinuxHardware::ParseKilohertzAsMegahertz("1804800"), 1805);
    EXPECT_EQ(LinuxHardware::ParseKilohertzAsMegahertz(""), 0);
    EXPECT_EQ(LinuxHardware::ParseKilohertzAsMegahertz("<unknown>"), 0);

    // 16314496 / 1024 = 15932.125, of which the whole part is kept.
    EXPECT_EQ(LinuxHardware::ParseMemTotalMegabytes(kMemInfo), 15932);
    EXPECT_EQ(LinuxHardware::ParseMemTotalMegabytes("MemFree: 10 kB\n"), 0);
}

TEST(DeviceTest, LiveValuesAreUsable) {
    EXPECT_GE(Device::processorCount(), 1);
    EXPECT_FALSE(Device::processorType().empty());
    // 0 is allowed, as a machine may not reveal its frequency.
    EXPECT_GE(Device::processorFrequency(), 0);
    EXPECT_GT(Device::systemMemorySize(), 0);  // /proc/meminfo is always there on Linux
}

}  // namespace
