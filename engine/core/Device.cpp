#include "engine/core/Device.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The value of the first "key : value" line whose key is exactly key.
bool FindField(std::string_view text, std::string_view key, std::string_view& value) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) continue;
        value = Trim(line.substr(colon + 1));
        return true;
    }
    return false;
}

// The leading decimal number of text, rounded to the nearest integer; 0 when none.
double LeadingNumber(std::string_view text) {
    text = Trim(text);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value) || value < 0.0) return 0.0;
    return value;
}

int RoundToInt(double value) {
    if (value >= 2147483647.0) return 2147483647;
    return static_cast<int>(std::lround(value));
}

std::string ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string();
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string Device::ParseProcessorType(std::string_view cpuinfo) {
    for (std::string_view key : {"model name", "Hardware", "Processor", "cpu model"}) {
        std::string_view value;
        if (FindField(cpuinfo, key, value) && !value.empty()) return std::string(value);
    }
    return std::string();
}

int Device::ParseCpuInfoMegahertz(std::string_view cpuinfo) {
    std::string_view value;
    return FindField(cpuinfo, "cpu MHz", value) ? RoundToInt(LeadingNumber(value)) : 0;
}

int Device::ParseKilohertzAsMegahertz(std::string_view text) { return RoundToInt(LeadingNumber(text) / 1000.0); }

int Device::ParseMemTotalMegabytes(std::string_view meminfo) {
    std::string_view value;  // "16314496 kB"
    return FindField(meminfo, "MemTotal", value) ? RoundToInt(LeadingNumber(value) / 1024.0) : 0;
}

const std::string& Device::processorType() {
    static const std::string value = [] {
        std::string type = ParseProcessorType(ReadFile("/proc/cpuinfo"));
        return type.empty() ? std::string("Unknown") : type;
    }();
    return value;
}

int Device::processorCount() {
    static const int value = [] {
        long count = 0;
#if defined(_SC_NPROCESSORS_ONLN)
        count = sysconf(_SC_NPROCESSORS_ONLN);
#endif
        if (count < 1) count = static_cast<long>(std::thread::hardware_concurrency());
        return count < 1 ? 1 : static_cast<int>(count);
    }();
    return value;
}

int Device::processorFrequency() {
    static const int value = [] {
        const int fromCpufreq = ParseKilohertzAsMegahertz(ReadFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
        return fromCpufreq > 0 ? fromCpufreq : ParseCpuInfoMegahertz(ReadFile("/proc/cpuinfo"));
    }();
    return value;
}

int Device::systemMemorySize() {
    static const int value = ParseMemTotalMegabytes(ReadFile("/proc/meminfo"));
    return value;
}

}  // namespace engine
