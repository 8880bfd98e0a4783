// What the current GL context says about its device.

#include <cstring>
#include <string>

#include <dlfcn.h>

#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr GLenum kNvxDedicatedVideoMemory = 0x9047;  // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, kB
constexpr GLenum kAtiTextureFreeMemory = 0x87FC;     // GL_TEXTURE_FREE_MEMORY_ATI, kB (4 values)
constexpr int kGlxRendererVideoMemory = 0x8187;      // GLX_RENDERER_VIDEO_MEMORY_MESA, MB

std::string Text(GLenum name) {
    const GLubyte* text = gl::GetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool HasGlExtension(GlProcLoader getProc, const char* wanted) {
    using GetStringi = const GLubyte* (*)(GLenum, GLuint);
    auto getStringi = reinterpret_cast<GetStringi>(getProc("glGetStringi"));
    if (!getStringi) return false;
    GLint count = 0;
    gl::GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* name = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (name && std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0) return true;
    }
    return false;
}

// Mesa's renderer query, only on a GLX context that is current: the GLX
// functions are taken from the GL library already loaded, never through the
// context's lookup, which hands out dispatch stubs for names it does not know.
int GlxVideoMemoryMegabytes() {
    void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) library = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return 0;
    using GetCurrent = void* (*)();
    using QueryExtensions = const char* (*)(void* display, int screen);
    using GetProc = void* (*)(const unsigned char* name);
    using QueryRenderer = int (*)(int attribute, unsigned int* value);
    int megabytes = 0;
    auto currentContext = reinterpret_cast<GetCurrent>(dlsym(library, "glXGetCurrentContext"));
    auto currentDisplay = reinterpret_cast<GetCurrent>(dlsym(library, "glXGetCurrentDisplay"));
    auto queryExtensions = reinterpret_cast<QueryExtensions>(dlsym(library, "glXQueryExtensionsString"));
    auto getProc = reinterpret_cast<GetProc>(dlsym(library, "glXGetProcAddressARB"));
    if (currentContext && currentDisplay && queryExtensions && getProc && currentContext()) {
        void* display = currentDisplay();
        const char* extensions = display ? queryExtensions(display, 0) : nullptr;
        if (extensions && std::strstr(extensions, "GLX_MESA_query_renderer")) {
            auto query = reinterpret_cast<QueryRenderer>(
                getProc(reinterpret_cast<const unsigned char*>("glXQueryCurrentRendererIntegerMESA")));
            unsigned int value = 0;
            if (query && query(kGlxRendererVideoMemory, &value) && value < 0x7fffffffu)
                megabytes = static_cast<int>(value);
        }
    }
    dlclose(library);
    return megabytes;
}

int MemoryMegabytes(GlProcLoader getProc) {
    GLint values[4] = {0, 0, 0, 0};
    if (HasGlExtension(getProc, "GL_NVX_gpu_memory_info")) {
        gl::GetIntegerv(kNvxDedicatedVideoMemory, values);
        if (values[0] > 0) return values[0] / 1024;
    }
    if (HasGlExtension(getProc, "GL_ATI_meminfo")) {
        gl::GetIntegerv(kAtiTextureFreeMemory, values);
        if (values[0] > 0) return values[0] / 1024;
    }
    return GlxVideoMemoryMegabytes();
}

}  // namespace

GraphicsDeviceInfo QueryGlDevice(GlProcLoader getProc, bool gles) {
    GraphicsDeviceInfo info;
    info.name = Text(GL_RENDERER);
    if (info.name.empty()) info.name = "Unknown";
    // An ES context says so at the start of its version text ("OpenGL ES 3.2 Mesa ...").
    const bool es = gles || Text(GL_VERSION).rfind("OpenGL ES", 0) == 0;
    info.type = es ? "OpenGL ES" : "OpenGL Core";
    info.shaderLevel = Device::ParseShaderLevel(Text(GL_SHADING_LANGUAGE_VERSION));
    info.memorySize = MemoryMegabytes(getProc);
    // An extension query the driver refused leaves an error behind; the renderer starts clean.
    for (int i = 0; i < 8 && gl::GetError() != GL_NO_ERROR; ++i) {
    }
    return info;
}

}  // namespace engine
