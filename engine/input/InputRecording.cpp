/*
 * Writes the events Input applies to a file of JSON lines, and reads such a file back to feed them
 * again. Opening a recorder writes the header and then sets a tap on Input, which calls Write each
 * frame until Finish or the destructor takes it off. Load checks the file line by line and gives
 * back a whole recording or none. The replayer walks the loaded events with one index that only
 * moves forward, matching their frames against Input::frame().
 */
#include "engine/input/InputRecording.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Over a year of frames at 60 a second: no run gets there, and frame
// arithmetic stays far from overflow.
constexpr std::uint64_t kMaxFrame = 2147483647;

// The inverse of ToString, so a new kind needs a name in both. The "end" line is no event; Load
// handles it before it asks here.
std::optional<InputEvent::Kind> KindFromString(const std::string& text) {
    if (text == "down") return InputEvent::Kind::PointerDown;
    if (text == "move") return InputEvent::Kind::PointerMove;
    if (text == "up") return InputEvent::Kind::PointerUp;
    if (text == "back") return InputEvent::Kind::BackKey;
    return std::nullopt;
}

// False for a missing key, a value that is not a number, or one that is not finite. The second
// check is for numbers a double holds and a float cannot, such as 1e39. By then out has been
// written, so callers must not use it after false.
bool FiniteNumber(const Json& line, const char* key, float& out) {
    auto it = line.find(key);
    if (it == line.end() || !it->is_number()) return false;
    const double value = it->get<double>();
    if (!std::isfinite(value)) return false;
    out = static_cast<float>(value);
    return std::isfinite(out);
}

// The JSON library writes doubles; a float goes through its own shortest
// decimal form so the file says 0.02, not 0.019999999552965164. Read back as
// a float it is the same float.
double Decimal(float value) {
    // to_chars writes no terminator and strtod needs one, so a byte is held back for it. The
    // shortest form of a float fits easily in the rest.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

// One line, without its newline, of at most kMaxLineBytes: a longer one
// (a file that has no newlines at all) is not read on, and tooLong says so.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::istreambuf_iterator<char> it(in), end;
    // False means nothing was left to read. An empty line returns true with an empty string, so
    // the caller's line count stays right.
    if (it == end) return false;
    for (; it != end; ++it) {
        const char c = *it;
        if (c == '\n') {
            // Steps past the newline, so that the next call starts on the next line.
            ++it;
            return true;
        }
        // Checked before the byte is added: 4096 bytes and then a newline pass, a 4097th byte does
        // not. The rest of the long line stays in the stream, so the caller has to stop here.
        if (line.size() == InputRecording::kMaxLineBytes) {
            tooLong = true;
            return true;
        }
        line.push_back(c);
    }
    // A last line without a newline still counts as a line.
    return true;
}

}  // namespace

const char* ToString(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::PointerDown: return "down";
        case InputEvent::Kind::PointerMove: return "move";
        case InputEvent::Kind::PointerUp: return "up";
        case InputEvent::Kind::BackKey: return "back";
    }
    // Reached only by a value outside the enum; KindFromString does not accept this name.
    return "?";
}

// ---- recorder ---------------------------------------------------------------

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path, const RecordingHeader& header,
                                                   std::string& error) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<InputRecorder> recorder(new InputRecorder());
    recorder->path_ = path;
    recorder->out_.open(path, std::ios::out | std::ios::trunc);
    if (!recorder->out_) {
        error = "cannot write the recording to '" + path + "'";
        return nullptr;
    }
    Json line;
    line["format"] = RecordingHeader::kFormat;
    line["version"] = RecordingHeader::kVersion;
    line["seed"] = header.seed;
    // Written in both cases, since Load refuses a header without the key; null stands for real
    // time. Screen and level are simply left out when unknown.
    if (header.fixedDt)
        line["fixedDt"] = Decimal(*header.fixedDt);
    else
        line["fixedDt"] = nullptr;
    // Load refuses a side of 0, so a size that is not fully known must not be written.
    if (header.screenWidth > 0 && header.screenHeight > 0)
        line["screen"] = Json::array({header.screenWidth, header.screenHeight});
    if (header.level) line["level"] = *header.level;
    recorder->out_ << line.dump() << '\n';
    // Flushed before the check, so that a failed write shows here and no tap is set for it.
    recorder->out_.flush();
    if (!recorder->out_) {
        error = "cannot write the recording to '" + path + "'";
        return nullptr;
    }
    // The tap keeps a plain pointer. The recorder stays at its address when the unique_ptr is
    // moved, and the destructor removes the tap before the pointer goes stale.
    InputRecorder* self = recorder.get();
    Input::SetTap([self](std::int64_t frame, const std::vector<InputEvent>& events) { self->Write(frame, events); });
    return recorder;
}

InputRecorder::~InputRecorder() {
    // After Finish the one tap may already belong to another recorder, so it is left alone.
    if (!finished_) Input::SetTap(nullptr);
}

void InputRecorder::Write(std::int64_t frame, const std::vector<InputEvent>& events) {
    // Frames without events leave no line; the frame index on the others keeps the timing. After a
    // failure nothing more is written.
    if (events.empty() || failed_) return;
    for (const InputEvent& e : events) {
        Json line;
        line["frame"] = frame;
        line["event"] = ToString(e.kind);
        if (e.kind != InputEvent::Kind::BackKey) {
            line["x"] = Decimal(e.position.x);
            line["y"] = Decimal(e.position.y);
        }
        out_ << line.dump() << '\n';
    }
    out_.flush();
    // Tested after the flush, because a buffered write can fail as late as that.
    failed_ = !out_;
}

void InputRecorder::Finish(std::int64_t frames) {
    // A second call does nothing, so the file gets one end line at most.
    if (finished_) return;
    finished_ = true;
    // The tap goes first: Load refuses an event that follows the end line.
    Input::SetTap(nullptr);
    Json line;
    // A count, not an index: when the last phase was 2399 this is 2400, so it is never below the
    // frame of an event before it.
    line["frame"] = frames;
    line["event"] = "end";
    out_ << line.dump() << '\n';
    out_.flush();
    // Keeps a failure that Write has already noted.
    failed_ = failed_ || !out_;
}

// ---- reading ----------------------------------------------------------------

std::optional<InputRecording> InputRecording::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the recording '" + path + "'";
        return std::nullopt;
    }
    // Sets the message and returns nullopt, so each check below can report and leave in one
    // statement.
    auto fail = [&](long lineNumber, const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };

    InputRecording recording;
    std::string text;
    long lineNumber = 0;
    bool haveHeader = false;
    bool ended = false;
    std::int64_t lastFrame = 0;
    bool tooLong = false;
    while (ReadLine(in, text, tooLong)) {
        // Blank lines are counted too, so messages name the line an editor shows.
        ++lineNumber;
        if (tooLong)
            return fail(lineNumber, "longer than " + std::to_string(InputRecording::kMaxLineBytes) +
                                        " bytes; a recording's lines are short");
        // The parser would take a NUL for the end of the line and ignore the rest.
        if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
            return fail(lineNumber, "a NUL byte at column " + std::to_string(nul + 1) + "; a recording is text");
        // Skips blank lines, also those that hold only the carriage return of a Windows line
        // ending.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions off, bad syntax gives a discarded value, which the next check catches.
        Json line = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (line.is_discarded() || !line.is_object()) {
            // Until the header has been read, any such line means the file is no recording at all.
            if (!haveHeader) return fail(lineNumber, "not an input recording (no \"" + std::string(RecordingHeader::kFormat) + "\" header)");
            return fail(lineNumber, "not a JSON object");
        }
        if (!haveHeader) {
            auto format = line.find("format");
            if (format == line.end() || !format->is_string() || *format != RecordingHeader::kFormat)
                return fail(lineNumber, "not an input recording (no \"" + std::string(RecordingHeader::kFormat) + "\" header)");
            auto version = line.find("version");
            // A version written as 1.0 is refused as well: it is a number but not an integer.
            if (version == line.end() || !version->is_number_integer() || *version != RecordingHeader::kVersion)
                return fail(lineNumber, "unsupported recording version (this build reads version " +
                                            std::to_string(RecordingHeader::kVersion) + ")");
            auto seed = line.find("seed");
            // Compared as 64 bits before it is narrowed, or 4294967296 would pass as seed 0. A
            // negative number or 7.0 is not unsigned and fails too.
            if (seed == line.end() || !seed->is_number_unsigned() || seed->get<std::uint64_t>() > 0xffffffffull)
                return fail(lineNumber, "the header's seed must be a whole number from 0 to 4294967295");
            recording.header.seed = seed->get<std::uint32_t>();
            auto dt = line.find("fixedDt");
            if (dt == line.end()) return fail(lineNumber, "the header has no fixedDt (a number, or null for real time)");
            if (!dt->is_null()) {
                float value = 0;
                // Checked as a float: a tiny positive number that rounds to 0 is refused with the
                // rest.
                if (!FiniteNumber(line, "fixedDt", value) || value <= 0.0f || value > 1.0f)
                    return fail(lineNumber, "the header's fixedDt must be seconds above 0 and at most 1, or null");
                recording.header.fixedDt = value;
            }
            if (auto screen = line.find("screen"); screen != line.end()) {
                // The order matters: the elements are looked at only once this is known to be an
                // array of two. The upper limit also keeps get<int> below in range.
                const bool valid = screen->is_array() && screen->size() == 2 && (*screen)[0].is_number_unsigned() &&
                                   (*screen)[1].is_number_unsigned() && (*screen)[0] > 0 && (*screen)[1] > 0 &&
                                   (*screen)[0] <= RecordingHeader::kMaxScreenSide &&
                                   (*screen)[1] <= RecordingHeader::kMaxScreenSide;
                if (!valid)
                    return fail(lineNumber, "the header's screen must be [width, height] in pixels, from 1 to " +
                                                std::to_string(RecordingHeader::kMaxScreenSide) + " each");
                recording.header.screenWidth = (*screen)[0].get<int>();
                recording.header.screenHeight = (*screen)[1].get<int>();
            }
            if (auto level = line.find("level"); level != line.end()) {
                // An absent level is fine and leaves the optional empty, but one that is given
                // must be in range; 0 is refused.
                if (!level->is_number_unsigned() || *level < 1 || *level > RecordingHeader::kMaxLevel)
                    return fail(lineNumber, "the header's level must be a level number from 1 to " +
                                                std::to_string(RecordingHeader::kMaxLevel));
                recording.header.level = level->get<int>();
            }
            haveHeader = true;
            continue;
        }
        // Only blank lines may follow the end line; a second end line is refused as well.
        if (ended) return fail(lineNumber, "an event after the end line");
        auto frame = line.find("frame");
        // The limit is checked before the cast, so the signed value cannot turn negative.
        if (frame == line.end() || !frame->is_number_unsigned() || frame->get<std::uint64_t>() > kMaxFrame)
            return fail(lineNumber, "\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
        const std::int64_t frameIndex = static_cast<std::int64_t>(frame->get<std::uint64_t>());
        // Equal frames are allowed, since several events can fall in one. FeedDue relies on this
        // order.
        if (frameIndex < lastFrame) return fail(lineNumber, "frames go backwards");
        lastFrame = frameIndex;
        auto name = line.find("event");
        if (name == line.end() || !name->is_string()) return fail(lineNumber, "\"event\" must be a name");
        if (*name == "end") {
            // Without an end line, as after a crash, frames stays empty and the recording still
            // loads.
            recording.frames = frameIndex;
            ended = true;
            continue;
        }
        const std::optional<InputEvent::Kind> kind = KindFromString(name->get<std::string>());
        if (!kind) return fail(lineNumber, "unknown event \"" + name->get<std::string>() + "\"");
        RecordedEvent recorded;
        recorded.frame = frameIndex;
        recorded.event.kind = *kind;
        // The back key has no position; Write leaves x and y out for it.
        if (*kind != InputEvent::Kind::BackKey &&
            (!FiniteNumber(line, "x", recorded.event.position.x) || !FiniteNumber(line, "y", recorded.event.position.y)))
            return fail(lineNumber, "a pointer event needs finite \"x\" and \"y\"");
        recording.events.push_back(recorded);
    }
    // Reached when the file holds nothing but blank lines, or nothing at all.
    if (!haveHeader) {
        error = path + ": not an input recording (empty)";
        return std::nullopt;
    }
    return recording;
}

// ---- replay -----------------------------------------------------------------

void InputReplayer::FeedDue() {
    // Before BeginFrame this is the index of the phase about to run, the same number the tap gave
    // the recorder. Called after it, every event would come one frame late or be dropped.
    const std::int64_t frame = Input::frame();
    // Events of frames already past (a replay started late) are dropped, not bunched up.
    while (next_ < recording_.events.size() && recording_.events[next_].frame < frame) ++next_;
    // Feeds the events of this frame in file order and stops at the first later one. With frames
    // 12, 12, 13 and the current frame 12, two are fed and next_ rests on the third. A call in a
    // frame without events leaves it where it is.
    for (; next_ < recording_.events.size() && recording_.events[next_].frame == frame; ++next_) {
        const InputEvent& e = recording_.events[next_].event;
        switch (e.kind) {
            case InputEvent::Kind::PointerDown: Input::FeedPointerDown(e.position); break;
            case InputEvent::Kind::PointerMove: Input::FeedPointerMove(e.position); break;
            case InputEvent::Kind::PointerUp: Input::FeedPointerUp(e.position); break;
            case InputEvent::Kind::BackKey: Input::FeedBackKey(); break;
        }
    }
}

}  // namespace engine
