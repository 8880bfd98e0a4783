#include "engine/core/Log.h"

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

void Log::Write(LogType type, const std::string& message) {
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
void Log::SetSink(Sink sink) { g_sink = std::move(sink); }

}  // namespace engine
