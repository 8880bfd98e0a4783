#pragma once
// Input recordings: the pointer and back-key events fed to Input during a
// run, whoever fed them (the window, the autoplay bot, a test), so that the
// run can be played again exactly.
//
// The file is JSON lines. The first line is the header:
//   {"format":"parcel-input-recording","version":1,"seed":7,"fixedDt":0.02,"screen":[540,960]}
// ("fixedDt" is null for a run on real time; "screen", the size in pixels
// that the pointer positions refer to, at most kMaxScreenSide a side, may be
// left out; "level", the level the run was started at, is there when it was
// asked for, as in {...,"level":3}). Then one line per event, in
// the order fed, with the index of the input phase that applied it:
//   {"frame":12,"event":"down","x":270.0,"y":480.0}
//   {"frame":13,"event":"move","x":270.0,"y":500.0}
//   {"frame":14,"event":"up","x":270.0,"y":500.0}
//   {"frame":40,"event":"back"}
// and, when the run ended normally, the number of frames it ran:
//   {"frame":2400,"event":"end"}
// A NUL byte anywhere makes the file unreadable: a recording is text. So
// does a line longer than kMaxLineBytes, which no recorder writes.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct RecordingHeader {
    static constexpr const char* kFormat = "parcel-input-recording";
    static constexpr int kVersion = 1;
    // A headless replay makes a screen of the recorded size: a side larger
    // than any display is refused.
    static constexpr int kMaxScreenSide = 8192;
    // Far above any level list; it keeps the number an int.
    static constexpr int kMaxLevel = 100000;
    std::uint32_t seed = 0;        // engine::Random's seed for the run
    std::optional<float> fixedDt;  // seconds per frame; none: real time
    int screenWidth = 0;           // pixels; 0: not known
    int screenHeight = 0;
    std::optional<int> level;      // the level the run was started at; none: the record's own
};

struct RecordedEvent {
    std::int64_t frame = 0;  // the input phase that applied it
    InputEvent event;
};

// Writes what Input applies, frame by frame, through Input's tap. Lines are
// flushed at the end of every frame that had events, so a run that crashes
// still leaves its input behind.
class InputRecorder {
public:
    // Opens (truncates) the file, writes the header and installs the tap;
    // null with error set when the file cannot be written.
    static std::unique_ptr<InputRecorder> Open(const std::string& path, const RecordingHeader& header,
                                               std::string& error);
    ~InputRecorder();  // removes the tap
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Writes the end line with the number of frames run and removes the tap.
    void Finish(std::int64_t frames);
    bool failed() const { return failed_; }

private:
    InputRecorder() = default;
    void Write(std::int64_t frame, const std::vector<InputEvent>& events);

    std::string path_;
    std::ofstream out_;
    bool failed_ = false;
    bool finished_ = false;
};

// A recording read back whole.
struct InputRecording {
    RecordingHeader header;
    std::vector<RecordedEvent> events;  // in file order; frames never decrease
    std::optional<std::int64_t> frames;  // from the end line, when there is one

    // The longest line read; the header and event lines are far shorter.
    static constexpr std::size_t kMaxLineBytes = 4096;

    // Reads and checks a recording: the header's format tag and version,
    // every line an object of a known event with the fields it needs, frames
    // whole numbers that never decrease. nullopt with a message naming the
    // line on any fault (a file that is not a recording at all included).
    static std::optional<InputRecording> Load(const std::string& path, std::string& error);
};

// Feeds a recording back through Input, each event before the input phase
// that applied it when it was recorded. Call FeedDue from the frame loop's
// input hook (before Input::BeginFrame).
class InputReplayer {
public:
    explicit InputReplayer(InputRecording recording) : recording_(std::move(recording)) {}

    void FeedDue();
    // Every recorded event has been fed.
    bool exhausted() const { return next_ >= recording_.events.size(); }
    const InputRecording& recording() const { return recording_; }

private:
    InputRecording recording_;
    std::size_t next_ = 0;
};

const char* ToString(InputEvent::Kind kind);  // "down", "move", "up", "back"

}  // namespace engine
