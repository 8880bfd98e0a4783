#pragma once
// The audio output. One output at a time, for the whole process:
//   Device  the system's default sound device. When none can be
//           opened (no sound server, no card) the silent output takes its
//           place and one log line says so.
//   Silent  nothing is mixed, since nobody would hear it: sources keep time
//           by themselves, so positions, pitch and ends of clips behave as
//           they would on a device (a mix would be a quarter of a headless
//           frame).
//   File    the mix of each frame (exactly the samples of its unscaled time)
//           is appended to a 16-bit stereo WAV file; its header is completed
//           when the output closes (also at a normal exit).
// The file mix passes through a master limiter (Limiter.h) that holds the
// sum below kMixCeiling, also between samples, when loud sounds meet; it
// delays them by latencyFrames(). A sound device has the audio library's own
// output limiter instead.
// Before Open, and after Close, sources keep time by themselves too.
//
// Nothing here waits on the sound hardware: the device mixes on its own
// thread, and the file mix renders one frame's samples at a time.

#include <cstdint>
#include <string>

namespace engine {

class Audio {
public:
    enum class Mode { Device, Silent, File };
    // What is playing the sources right now.
    enum class Backend { None, Device, Silent, File };

    static constexpr int kMixFrequency = 44100;
    static constexpr int kMixChannels = 2;
    // -1.5 dBFS: the mixes stay below -1 dB true peak.
    static constexpr float kMixCeiling = 0.8414f;

    // Closes any open output first. Returns false, with an error line, only
    // when the File output cannot be created. The output is the current
    // world's: the world's end closes it, as Close does.
    static bool Open(Mode mode, const std::string& path = "");
    static void Close();
    static Backend backend();

    // One frame of audio: the world's audio phase calls it with the frame's
    // unscaled time.
    static void Update(float unscaledDelta);

    // The host's hold on the sound (a hidden browser tab): while suspended
    // every source holds its position and nothing is heard, as under the
    // listener's pause, and a sound device stops mixing; the listener's own
    // pause, which the game sets, is left as it is. Until Suspend(false) or Close.
    static void Suspend(bool suspended);
    static bool suspended();

    // Sample frames the file mix has written (the silent output has counted)
    // since it opened.
    static std::int64_t renderedFrames();
    // How many frames after a source plays it is heard in the file mix.
    static int latencyFrames();
};

}  // namespace engine
