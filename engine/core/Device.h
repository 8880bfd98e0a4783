#pragma once
// Facts about the device's hardware, read from the operating system once and
// kept. The parsers are separate so that they can be checked on sample texts.

#include <string>
#include <string_view>

namespace engine {

class Device {
public:
    Device() = delete;

    // The processor's model name, or "Unknown".
    static const std::string& processorType();
    // Logical processors online; at least 1.
    static int processorCount();
    // The processor's highest frequency in MHz; 0 when the system does not say.
    static int processorFrequency();
    // Installed memory in MB; 0 when the system does not say.
    static int systemMemorySize();

    // From the text of /proc/cpuinfo: the model name ("model name", or on
    // some processors "Hardware", "Processor" or "cpu model"); "" when absent.
    static std::string ParseProcessorType(std::string_view cpuinfo);
    // From the text of /proc/cpuinfo: the first "cpu MHz", rounded; 0 when absent.
    static int ParseCpuInfoMegahertz(std::string_view cpuinfo);
    // From a cpufreq file holding kHz (cpuinfo_max_freq): MHz, rounded; 0 when unreadable.
    static int ParseKilohertzAsMegahertz(std::string_view text);
    // From the text of /proc/meminfo: "MemTotal" in MB, rounded; 0 when absent.
    static int ParseMemTotalMegabytes(std::string_view meminfo);
};

}  // namespace engine
