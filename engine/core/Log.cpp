#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
Event<const std::string&, const std::string&, LogType> g_callbacks;
Log::Sink g_sink;
bool g_verbose = false;
bool g_inCallback = false;
}  // namespace

void Log::Info(const std::string& message) { Write(LogType::Log, message); }
void Log::Warning(const std::string& message) { Write(LogType::Warning, message); }
void Log::Error(const std::string& message) { Write(LogType::Error, message); }
void Log::Debug(const std::string& message) { Write(LogType::Debug, message); }

std::string Log::Escape(const std::string& text) {
    const auto isControl = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    if (std::none_of(text.begin(), text.end(), isControl)) return text;
    std::string out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!isControl(c)) {
            out += ch;  // bytes of UTF-8 sequences pass unchanged
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

void Log::Write(LogType type, const std::string& raw) {
    // A line may carry outside text (flags, file names, stored records): a
    // control character in it must not move the terminal's cursor, change its
    // colours or forge a second line.
    const std::string message = Escape(raw);
    if (g_sink) {
        g_sink(type, message);
    } else if (type != LogType::Debug || g_verbose) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
    }
    // A callback that logs must not recurse into itself.
    if (!g_callbacks.empty() && !g_inCallback) {
        g_inCallback = true;
        g_callbacks.Invoke(message, std::string(), type);
        g_inCallback = false;
    }
}

void Log::AddMessageCallback(MessageCallback callback) { g_callbacks += std::move(callback); }
void Log::RemoveMessageCallback(const MessageCallback& callback) { g_callbacks -= callback; }
void Log::SetVerbose(bool verbose) { g_verbose = verbose; }
bool Log::verbose() { return g_verbose; }
void Log::SetSink(Sink sink) { g_sink = std::move(sink); }

}  // namespace engine
