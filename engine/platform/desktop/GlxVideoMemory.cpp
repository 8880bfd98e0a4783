#include <dlfcn.h>

#include <cstring>

#include "engine/core/Os.h"

namespace engine {

namespace {
constexpr int kGlxRendererVideoMemory = 0x8187;  // GLX_RENDERER_VIDEO_MEMORY_MESA, MB
}  // namespace

// Mesa's renderer query, only on a GLX context that is current: the GLX
// functions are taken from the GL library already loaded, never through the
// context's lookup, which hands out dispatch stubs for names it does not know.
int os::WindowSystemVideoMemory() {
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

}  // namespace engine
