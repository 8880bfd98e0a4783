#include "engine/core/Device.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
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

// Never destroyed: renderers held in statics report their device going away
// while the program exits.
std::optional<ProcessorInfo>& ProcessorOverride() {
    static auto* value = new std::optional<ProcessorInfo>();
    return *value;
}

int& EstimatedFrequency() {
    static int value = 0;
    return value;
}

GraphicsDeviceInfo& Graphics() {
    static auto* value = new GraphicsDeviceInfo();
    return *value;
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

int Device::HighestCpufreqMegahertz(const std::string& cpuRoot) {
    namespace fs = std::filesystem;
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(cpuRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 ||
            !std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        const std::string file = (it->path() / "cpufreq" / "cpuinfo_max_freq").string();
        highest = std::max(highest, ParseKilohertzAsMegahertz(ReadFile(file.c_str())));
    }
    return highest;
}

int Device::ParseShaderLevel(std::string_view glslVersion) {
    // The version is the first "digits.digits" in the text; vendors add words around it.
    for (std::size_t i = 0; i < glslVersion.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(glslVersion[i]))) continue;
        std::size_t j = i;
        while (j < glslVersion.size() && std::isdigit(static_cast<unsigned char>(glslVersion[j]))) ++j;
        if (j + 1 >= glslVersion.size() || glslVersion[j] != '.' ||
            !std::isdigit(static_cast<unsigned char>(glslVersion[j + 1]))) {
            i = j;
            continue;
        }
        int major = 0;
        std::from_chars(glslVersion.data() + i, glslVersion.data() + j, major);
        if (major > 99) return 0;
        return major * 10 + (glslVersion[j + 1] - '0');
    }
    return 0;
}

const std::string& Device::processorType() {
    if (const auto& o = ProcessorOverride()) return o->type;
    static const std::string value = [] {
        std::string type = ParseProcessorType(ReadFile("/proc/cpuinfo"));
        return type.empty() ? std::string("Unknown") : type;
    }();
    return value;
}

int Device::processorCount() {
    if (const auto& o = ProcessorOverride()) return o->count;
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
    if (const auto& o = ProcessorOverride()) return o->frequency;
    static const int value = [] {
        const int fromCpufreq = HighestCpufreqMegahertz("/sys/devices/system/cpu");
        return fromCpufreq > 0 ? fromCpufreq : ParseCpuInfoMegahertz(ReadFile("/proc/cpuinfo"));
    }();
    return value > 0 ? value : EstimatedFrequency();
}

void Device::SetEstimatedProcessorFrequency(int megahertz) { EstimatedFrequency() = megahertz > 0 ? megahertz : 0; }

bool Device::IsSoftwareRenderer(std::string_view rendererName) {
    for (std::string_view software : {"SwiftShader", "llvmpipe", "softpipe", "Software Rasterizer", "Basic Render"})
        if (rendererName.find(software) != std::string_view::npos) return true;
    return false;
}

int Device::systemMemorySize() {
    static const int value = ParseMemTotalMegabytes(ReadFile("/proc/meminfo"));
    return value;
}

const std::string& Device::graphicsDeviceName() { return Graphics().name; }
const std::string& Device::graphicsDeviceType() { return Graphics().type; }
int Device::graphicsShaderLevel() { return Graphics().shaderLevel; }
int Device::graphicsMemorySize() { return Graphics().memorySize; }

void Device::SetGraphicsDevice(std::optional<GraphicsDeviceInfo> info) { Graphics() = info.value_or(GraphicsDeviceInfo{}); }

void Device::SetProcessorOverrideForTesting(std::optional<ProcessorInfo> info) { ProcessorOverride() = std::move(info); }

}  // namespace engine
