/*
 * Streams float samples to disk as 16-bit PCM behind a 44-byte header. Open() writes that header
 * with a data size of 0 to reserve its place, the append methods convert or clear samples in
 * block_ and count frames, and Close() goes back to the start to write the header again with the
 * real size. Appending without an open file does nothing.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {
namespace {
// Little-endian whatever the host's byte order, as WAV requires: 0x11223344 is stored as 44 33 22
// 11.
void PutU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
}  // namespace

bool WavWriter::Open(const std::string& path, int frequency, int channels, std::string& error) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    frequency_ = frequency;
    channels_ = channels;
    frames_ = 0;
    WriteHeader(0);
    return true;
}

void WavWriter::WriteHeader(std::uint32_t dataBytes) {
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes, so the rest of the header adds 44 - 8 =
    // 36.
    PutU32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);  // PCM
    PutU16(h + 22, static_cast<std::uint16_t>(channels_));
    PutU32(h + 24, static_cast<std::uint32_t>(frequency_));
    PutU32(h + 28, static_cast<std::uint32_t>(frequency_ * channels_ * 2));
    PutU16(h + 32, static_cast<std::uint16_t>(channels_ * 2));
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, dataBytes);
    std::fwrite(h, 1, sizeof h, file_);
}

void WavWriter::Append(const float* samples, std::size_t frames) {
    if (!file_) return;
    const std::size_t total = frames * static_cast<std::size_t>(channels_);
    const std::size_t blockSamples = sizeof block_ / sizeof block_[0];
    for (std::size_t done = 0; done < total;) {
        const std::size_t n = std::min(blockSamples, total - done);
        for (std::size_t i = 0; i < n; ++i) {
            const float s = std::clamp(samples[done + i], -1.0f, 1.0f);
            // 0.5 becomes 16384 and -1 becomes -32768, but 1 would become 32768, one more than 16
            // bits hold, so it is cut to 32767.
            block_[i] = static_cast<std::int16_t>(std::lrint(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
        }
        std::fwrite(block_, sizeof block_[0], n, file_);
        done += n;
    }
    frames_ += frames;
}

void WavWriter::AppendSilence(std::size_t frames) {
    if (!file_) return;
    const std::size_t total = frames * static_cast<std::size_t>(channels_);
    const std::size_t blockSamples = sizeof block_ / sizeof block_[0];
    // One fill is enough, since the loop writes the same zeros again for each block.
    std::fill(block_, block_ + blockSamples, std::int16_t{0});
    for (std::size_t done = 0; done < total;) {
        const std::size_t n = std::min(blockSamples, total - done);
        std::fwrite(block_, sizeof block_[0], n, file_);
        done += n;
    }
    frames_ += frames;
}

void WavWriter::Close() {
    if (!file_) return;
    const std::uint64_t bytes = frames_ * static_cast<std::uint64_t>(channels_) * 2;
    std::fseek(file_, 0, SEEK_SET);
    // Capped so that adding 36 in WriteHeader() cannot wrap around 32 bits.
    WriteHeader(static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFull - 36)));
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
