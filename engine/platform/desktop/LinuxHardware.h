#pragma once
// The hardware facts of a Linux system, read from /proc and /sys. The
// parsers are separate so that they can be checked on sample texts.

#include <string>
#include <string_view>

#include "engine/core/Os.h"

namespace engine {

class LinuxHardware {
public:
    LinuxHardware() = delete;

    // Everything below, read from the live system.
    static os::HardwareFacts Read();

    // From the text of /proc/cpuinfo: the model name ("model name", or on
    // some processors "Hardware", "Processor" or "cpu model"); "" when absent.
    static std::string ParseProcessorType(std::string_view cpuinfo);
    // From the text of /proc/cpuinfo: the first "cpu MHz", rounded; 0 when absent.
    static int ParseCpuInfoMegahertz(std::string_view cpuinfo);
    // From a cpufreq file holding kHz (cpuinfo_max_freq): MHz, rounded; 0 when unreadable.
    static int ParseKilohertzAsMegahertz(std::string_view text);
    // The highest cpuinfo_max_freq of the cores under cpuRoot (the layout of
    // /sys/devices/system/cpu: cpuN/cpufreq/cpuinfo_max_freq) in MHz; 0 when none says.
    static int HighestCpufreqMegahertz(const std::string& cpuRoot);
    // From the text of /proc/meminfo: "MemTotal" in MB, rounded; 0 when absent.
    static int ParseMemTotalMegabytes(std::string_view meminfo);
};

}  // namespace engine
