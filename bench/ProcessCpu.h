#pragma once
// CPU time of the whole process, the rasteriser's threads included: on a
// busy machine it varies much less than the frame rate does.

#include <ctime>

inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
