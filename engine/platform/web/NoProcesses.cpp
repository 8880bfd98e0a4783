// A page cannot start programs. The desktop's app launcher asks for one when
// the game opens another app; here the request fails with ENOSYS, and the
// launcher reports that the app could not be started.

#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
