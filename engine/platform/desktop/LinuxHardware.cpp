/*
 * Gathers the machine's processor name, core count, clock speed and memory from text files the
 * Linux kernel provides. Read loads each file whole and hands the text to a parser, which finds
 * its field and turns the leading number into a rounded integer. A file that cannot be opened
 * becomes an empty string, and the parsers turn that into an empty name or 0, so failures need no
 * separate path.
 */
#include "engine/platform/desktop/LinuxHardware.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The value of the first "key : value" line whose key is exactly key.
bool FindField(std::string_view text, std::string_view key, std::string_view& value) {
    // Each pass cuts one line off the front of text, so a last line without a newline is still
    // examined. Keys must match whole: "model" does not match "model name". The value is a view
    // into the caller's text and must not outlive it.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) continue;
        value = Trim(line.substr(colon + 1));
        return true;
    }
    return false;
}

// The leading decimal number of text, rounded to the nearest integer; 0 when none.
double LeadingNumber(std::string_view text) {
    text = Trim(text);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value) || value < 0.0) return 0.0;
    // The fraction is kept, so callers can scale the number before RoundToInt rounds it once.
    return value;
}

int RoundToInt(double value) {
    // The limit is tested before the conversion because a larger double would not fit an int.
    // Negative input needs no test: LeadingNumber turns it into 0.
    if (value >= 2147483647.0) return 2147483647;
    return static_cast<int>(std::lround(value));
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string();
    // Reads to the end of the stream instead of asking for a size first, since files under /proc
    // report a size of 0.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string LinuxHardware::ParseProcessorType(std::string_view cpuinfo) {
    for (std::string_view key : {"model name", "Hardware", "Processor", "cpu model"}) {
        std::string_view value;
        // A key that is present with an empty value counts as absent, and the next key is tried.
        if (FindField(cpuinfo, key, value) && !value.empty()) return std::string(value);
    }
    return std::string();
}

int LinuxHardware::ParseCpuInfoMegahertz(std::string_view cpuinfo) {
    std::string_view value;
    return FindField(cpuinfo, "cpu MHz", value) ? RoundToInt(LeadingNumber(value)) : 0;
}

int LinuxHardware::ParseKilohertzAsMegahertz(std::string_view text) { return RoundToInt(LeadingNumber(text) / 1000.0); }

int LinuxHardware::ParseMemTotalMegabytes(std::string_view meminfo) {
    std::string_view value;  // "16314496 kB"
    // Parsing stops at the space before the unit: 16314496 / 1024 = 15932.125, which gives 15932.
    return FindField(meminfo, "MemTotal", value) ? RoundToInt(LeadingNumber(value) / 1024.0) : 0;
}

int LinuxHardware::HighestCpufreqMegahertz(const std::string& cpuRoot) {
    namespace fs = std::filesystem;
    int highest = 0;
    std::error_code ec;
    // With the error code, a missing cpuRoot ends the loop instead of throwing.
    for (fs::directory_iterator it(cpuRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Accepts "cpu0" or "cpu12" but not siblings such as "cpufreq". The length test rejects a
        // bare "cpu", which all_of would accept because no characters remain to check.
        if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 ||
            !std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        const std::string file = (it->path() / "cpufreq" / "cpuinfo_max_freq").string();
        highest = std::max(highest, ParseKilohertzAsMegahertz(ReadFile(file)));
    }
    return highest;
}

os::HardwareFacts LinuxHardware::Read() {
    os::HardwareFacts facts;
    const std::string cpuinfo = ReadFile("/proc/cpuinfo");
    facts.processorType = ParseProcessorType(cpuinfo);
    // sysconf gives -1 on failure, which becomes 0 here.
    facts.processorCount = static_cast<int>(std::max(0L, sysconf(_SC_NPROCESSORS_ONLN)));
    const int fromCpufreq = HighestCpufreqMegahertz("/sys/devices/system/cpu");
    facts.processorFrequency = fromCpufreq > 0 ? fromCpufreq : ParseCpuInfoMegahertz(cpuinfo);
    facts.systemMemory = ParseMemTotalMegabytes(ReadFile("/proc/meminfo"));
    return facts;
}

os::HardwareFacts os::ReadHardwareFacts() { return LinuxHardware::Read(); }

}  // namespace engine
