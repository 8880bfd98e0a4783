#pragma once
// The engine log: one message a line on standard error (control characters
// escaped, so a line is always one line), plus message callbacks (the
// application controller registers one) that see every line.

#include <functional>
#include <string>

#include "engine/core/Callback.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4, Debug = 5 };

class Log {
public:
    using MessageCallback = Callback<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    // Debug lines are written only when verbose output is on; the callback always sees them.
    static void Debug(const std::string& message);
    // Every line is written with its control characters (C0 and DEL) escaped:
    // "\n", "\r", "\t", else "\xNN". UTF-8 text passes unchanged.
    static void Write(LogType type, const std::string& message);
    static std::string Escape(const std::string& text);

    static void AddMessageCallback(MessageCallback callback);
    static void RemoveMessageCallback(const MessageCallback& callback);
    static void SetVerbose(bool verbose);
    static bool verbose();
    // Redirects the written lines (tests capture them); null restores standard error.
    using Sink = std::function<void(LogType type, const std::string& message)>;
    static void SetSink(Sink sink);
};

}  // namespace engine
