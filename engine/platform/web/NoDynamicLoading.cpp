// A page loads no shared libraries. The engine asks for a few optional ones
// (the sound system's error reporting, for one) and goes on without them when
// they are absent; emscripten's own dlopen would stop the program instead.

#include <dlfcn.h>

extern "C" {
void* dlopen(const char*, int) { return nullptr; }
void* dlsym(void*, const char*) { return nullptr; }
int dlclose(void*) { return 0; }
}
