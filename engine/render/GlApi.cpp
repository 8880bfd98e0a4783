/*
 * Fills the function pointers of GlApi.h one by one through the caller's lookup and stops at the
 * first null, leaving the pointers already loaded set and later ones untouched.
 */
#include "engine/render/GlApi.h"

namespace engine::gl {

bool Load(void* (*getProc)(const char* name), std::string& missing) {
#define PARCEL_GL_LOAD(type, name)                                      \
    name = reinterpret_cast<type>(getProc("gl" #name));                 \
    if (!name) {                                                        \
        missing = "gl" #name;                                           \
        return false;                                                   \
    }
    PARCEL_GL_FUNCTIONS(PARCEL_GL_LOAD)
#undef PARCEL_GL_LOAD
    return true;
}

}  // namespace engine::gl
