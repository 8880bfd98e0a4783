#pragma once
// Writes 16-bit PCM WAV files a block at a time. The header's sizes are
// written when the file is closed, so a file is complete only after Close().

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file; on failure returns false and sets error.
    bool Open(const std::string& path, int frequency, int channels, std::string& error);
    // Interleaved samples in [-1, 1], rounded to the nearest 16-bit value
    // (no dither) and clamped.
    void Append(const float* samples, std::size_t frames);
    void AppendSilence(std::size_t frames);
    void Close();

    bool isOpen() const { return file_ != nullptr; }
    std::uint64_t framesWritten() const { return frames_; }

private:
    void WriteHeader(std::uint32_t dataBytes);

    std::FILE* file_ = nullptr;
    int frequency_ = 0;
    int channels_ = 0;
    std::uint64_t frames_ = 0;
    std::int16_t block_[4096];
};

}  // namespace engine
