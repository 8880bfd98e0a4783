/*
 * Answers questions about the processor, memory and graphics device from state kept in
 * function-local statics. Processor getters look at the override first, then at the system's
 * facts, then at a fallback. Graphics getters read one record that SetGraphicsDevice replaces
 * whole, so they give the "no device" values until it is called with a device.
 */
#include "engine/core/Device.h"

#include <cctype>
#include <charconv>
#include <thread>

#include "engine/core/Os.h"

namespace engine {
namespace {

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

// What the system said, asked once.
const os::HardwareFacts& Hardware() {
    // The system is read on the first call, not at program start, and later calls return the same
    // facts.
    static const os::HardwareFacts facts = os::ReadHardwareFacts();
    return facts;
}

}  // namespace

// "OpenGL ES GLSL ES 3.20" gives 32: the scan stops at the 3, takes it as major and adds the 2;
// the last 0 is ignored.
int Device::ParseShaderLevel(std::string_view glslVersion) {
    // The version is the first "digits.digits" in the text; vendors add words around it.
    for (std::size_t i = 0; i < glslVersion.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(glslVersion[i]))) continue;
        std::size_t j = i;
        while (j < glslVersion.size() && std::isdigit(static_cast<unsigned char>(glslVersion[j]))) ++j;
        if (j + 1 >= glslVersion.size() || glslVersion[j] != '.' ||
            !std::isdigit(static_cast<unsigned char>(glslVersion[j + 1]))) {
            // Skips the whole run of digits; the loop's own step then passes the character that
            // ended it.
            i = j;
            continue;
        }
        int major = 0;
        std::from_chars(glslVersion.data() + i, glslVersion.data() + j, major);
        // With major at most 99 the result stays at or below 999.
        if (major > 99) return 0;
        return major * 10 + (glslVersion[j + 1] - '0');
    }
    return 0;
}

const std::string& Device::processorType() {
    // This reference points into the override, so it lasts only until the override is next set or
    // cleared.
    if (const auto& o = ProcessorOverride()) return o->type;
    static const std::string value = Hardware().processorType.empty() ? "Unknown" : Hardware().processorType;
    return value;
}

int Device::processorCount() {
    if (const auto& o = ProcessorOverride()) return o->count;
    static const int value = [] {
        int count = Hardware().processorCount;
        // hardware_concurrency may itself return 0 when it cannot tell, hence the last floor of 1.
        if (count < 1) count = static_cast<int>(std::thread::hardware_concurrency());
        return count < 1 ? 1 : count;
    }();
    return value;
}

int Device::processorFrequency() {
    if (const auto& o = ProcessorOverride()) return o->frequency;
    // The fallback is looked up on each call instead of being kept in a static, so an estimate set
    // or taken back later still takes effect.
    const int value = Hardware().processorFrequency;
    return value > 0 ? value : EstimatedFrequency();
}

void Device::SetEstimatedProcessorFrequency(int megahertz) { EstimatedFrequency() = megahertz > 0 ? megahertz : 0; }

bool Device::IsSoftwareRenderer(std::string_view rendererName) {
    for (std::string_view software : {"SwiftShader", "llvmpipe", "softpipe", "Software Rasterizer", "Basic Render"})
        if (rendererName.find(software) != std::string_view::npos) return true;
    return false;
}

int Device::systemMemorySize() { return Hardware().systemMemory; }

const std::string& Device::graphicsDeviceName() { return Graphics().name; }
const std::string& Device::graphicsDeviceType() { return Graphics().type; }
int Device::graphicsShaderLevel() { return Graphics().shaderLevel; }
int Device::graphicsMemorySize() { return Graphics().memorySize; }

void Device::SetGraphicsDevice(std::optional<GraphicsDeviceInfo> info) { Graphics() = info.value_or(GraphicsDeviceInfo{}); }

void Device::SetProcessorOverrideForTesting(std::optional<ProcessorInfo> info) { ProcessorOverride() = std::move(info); }

}  // namespace engine
