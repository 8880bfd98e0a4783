/*
 * Installs a sink that appends each engine log line to a vector, and removes it on destruction.
 * The sink holds this object's address, so a capture must stay where it was built. All captures
 * set the same sink, so they should follow one another, not overlap.
 */
#pragma once
// Captures engine log lines for the lifetime of the object.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"

struct LogCapture {
    struct Line {
        engine::LogType type;
        std::string text;
    };
    std::vector<Line> lines;

    LogCapture() {
        engine::Log::SetSink([this](engine::LogType type, const std::string& text) { lines.push_back({type, text}); });
    }
    ~LogCapture() { engine::Log::SetSink(nullptr); }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    }
    // Counts lines whose whole text equals the argument; a matching part is not enough.
    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
    }
    int Errors() const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.type == engine::LogType::Error; }));
    }
    void Clear() { lines.clear(); }
};
