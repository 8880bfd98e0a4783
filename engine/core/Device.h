#pragma once
// Facts about the device's hardware, read from the operating system once
// (os::ReadHardwareFacts) and kept.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The graphics device the installed renderer draws with. Without one (or
// with the null renderer) these are the plain values of "no device".
struct GraphicsDeviceInfo {
    std::string name = "Null Device";  // the renderer's own name (GL_RENDERER)
    std::string type = "Null";         // the graphics API in use, e.g. "OpenGL Core", "OpenGL ES"
    int shaderLevel = 0;               // shading language version times ten: GLSL 3.30 gives 33, 4.50 gives 45
    int memorySize = 0;                // MB; 0 when the driver does not say
};

// The processor facts that choices are made from; tests stand in their own.
struct ProcessorInfo {
    std::string type;
    int count = 1;
    int frequency = 0;  // MHz
};

class Device {
public:
    Device() = delete;

    // The processor's model name, or "Unknown".
    static const std::string& processorType();
    // Logical processors online; at least 1.
    static int processorCount();
    // The highest frequency of any processor core in MHz (phones mix slow and
    // fast cores); where the system does not say, the estimate below, else 0.
    static int processorFrequency();
    // A platform that cannot read the frequency (a browser) says what it
    // measured of the device instead, as the frequency of a processor of
    // that class; 0 takes the estimate back.
    static void SetEstimatedProcessorFrequency(int megahertz);
    // Graphics that a processor draws (SwiftShader, llvmpipe, softpipe ...),
    // from the renderer's name.
    static bool IsSoftwareRenderer(std::string_view rendererName);
    // Installed memory in MB; 0 when the system does not say.
    static int systemMemorySize();

    static const std::string& graphicsDeviceName();
    static const std::string& graphicsDeviceType();
    static int graphicsShaderLevel();
    static int graphicsMemorySize();

    // The renderer reports its device when it is installed; nullopt goes back
    // to "no device".
    static void SetGraphicsDevice(std::optional<GraphicsDeviceInfo> info);
    // Stands in processor facts (type, count, frequency); nullopt restores the system's.
    static void SetProcessorOverrideForTesting(std::optional<ProcessorInfo> info);

    // The shader level of a GL_SHADING_LANGUAGE_VERSION text ("4.50", "OpenGL ES
    // GLSL ES 3.20"): major times ten plus the first minor digit; 0 when none.
    static int ParseShaderLevel(std::string_view glslVersion);
};

}  // namespace engine
