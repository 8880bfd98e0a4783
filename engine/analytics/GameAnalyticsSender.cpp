/*
 * Decides what goes to the collector next, without doing any network traffic itself. The caller
 * alternates Next, which says to post, wait, idle or stop, with Answer, which takes the result of
 * a post; awaiting_ keeps at most one request open. The init request comes first and is repeated
 * after failures until it is accepted, then batches follow. pending_ works as a stack whose back
 * is the batch to send next, and its events stay in the queue file until they are accepted or
 * dropped. Failures lengthen retryDelay_, and once blocked_ is set Next yields nothing but
 * Blocked.
 */
#include "engine/analytics/GameAnalyticsSender.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

using namespace ga;

namespace {

// Used for log lines only, on bodies that come from disk: text that does not parse, or is no JSON
// object, ends in the catch.
std::string Describe(const GameAnalyticsQueue::Event& event) {
    try {
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(event.body);
        std::string text = json.value("category", std::string("?"));
        if (json.contains("event_id") && json["event_id"].is_string()) text += " " + json["event_id"].get<std::string>();
        return text;
    } catch (...) {
        return "unreadable event";
    }
}

std::string DescribeAll(const std::vector<GameAnalyticsQueue::Event>& events) {
    std::string text;
    const std::size_t shown = std::min<std::size_t>(events.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + Describe(events[i]);
    if (events.size() > shown) text += ", ...";
    return text;
}

std::vector<std::int64_t> IdsOf(const std::vector<GameAnalyticsQueue::Event>& events) {
    std::vector<std::int64_t> ids;
    ids.reserve(events.size());
    for (const auto& event : events) ids.push_back(event.id);
    return ids;
}

GameAnalyticsSender::Step StepOf(GameAnalyticsSender::Step::Kind kind) {
    GameAnalyticsSender::Step step;
    step.kind = kind;
    return step;
}

}  // namespace

GameAnalyticsSender::GameAnalyticsSender(GameAnalyticsQueue& queue, std::string gameKey,
                                         GameAnalyticsOptions options, LogLine log)
    : queue_(queue), gameKey_(std::move(gameKey)), options_(std::move(options)), log_(std::move(log)) {}

GameAnalyticsSender::Step GameAnalyticsSender::Next() {
    if (blocked_) return StepOf(Step::Kind::Blocked);
    if (awaiting_ != Awaiting::Nothing) {
        log_(LogType::Error, "A request was asked for while another one is under way; it waits for its answer.");
        return StepOf(Step::Kind::Idle);
    }
    if (waitBeforeNext_) {
        // Cleared here, so a failure costs one wait and the following call yields the request.
        // retryDelay_ itself stays, as NoteFailure doubles it.
        waitBeforeNext_ = false;
        Step wait = StepOf(Step::Kind::Wait);
        wait.delay = retryDelay_;
        return wait;
    }
    Step post = StepOf(Step::Kind::Post);
    if (!initDone_) {
        awaiting_ = Awaiting::Init;
        post.path = "/v2/" + gameKey_ + "/init";
        post.json = InitBody();
        return post;
    }
    if (!PrepareBatch(post.json)) return StepOf(blocked_ ? Step::Kind::Blocked : Step::Kind::Idle);
    awaiting_ = Awaiting::Events;
    post.path = "/v2/" + gameKey_ + "/events";
    return post;
}

bool GameAnalyticsSender::PrepareBatch(std::string& json) {
    for (;;) {
        // The file is read only when nothing is pending, because pending events are still in it
        // and would be returned a second time.
        if (pending_.empty()) {
            std::string error;
            Batch batch = queue_.Peek(options_.maxEventsPerBatch, options_.maxBodyBytes, error);
            if (!error.empty()) {
                Block(LogType::Error, "Cannot read the event queue: " + error);
                return false;
            }
            if (batch.empty()) return false;
            pending_.push_back(std::move(batch));
        }
        Batch& batch = pending_.back();
        // A damaged row goes alone: the events batched with it are still sent.
        std::vector<std::int64_t> unreadable;
        std::erase_if(batch, [&](const GameAnalyticsQueue::Event& event) {
            if (IsReadableBody(event.body)) return false;
            log_(LogType::Error, "Queued event " + std::to_string(event.id) + " (" +
                                     std::to_string(event.body.size()) + " bytes) is unreadable and is dropped.");
            unreadable.push_back(event.id);
            return true;
        });
        std::string error;
        if (!unreadable.empty() && !queue_.Remove(unreadable, error)) log_(LogType::Error, "Cannot remove it: " + error);
        if (batch.empty()) {
            pending_.pop_back();
            continue;
        }
        json = BatchBody(batch, clockOffset_);
        // Peek counted the bodies alone, and the finished request can be longer, so the real size
        // is checked here. Both SplitBack and DropBack pop the batch, which leaves the reference
        // dangling; the loop then takes the new back.
        const std::size_t bytes = json.size();
        if (bytes <= options_.maxBodyBytes) return true;
        if (batch.size() > 1) {
            SplitBack();
        } else {
            DropBack("An event is larger than a request may be (" + std::to_string(bytes) + " bytes)");
        }
    }
}

void GameAnalyticsSender::SplitBack() {
    Batch batch = std::move(pending_.back());
    pending_.pop_back();
    // Five events split into 2 and 3. At least two are needed, or one half would be empty.
    const auto middle = batch.begin() + static_cast<std::ptrdiff_t>(batch.size() / 2);
    // The first half at the back: it goes first, and the queue's order holds.
    pending_.emplace_back(middle, batch.end());
    pending_.emplace_back(batch.begin(), middle);
}

void GameAnalyticsSender::RemoveBack() {
    std::string error;
    if (!queue_.Remove(IdsOf(pending_.back()), error))
        log_(LogType::Error, "Sent events could not be removed from the queue and may be sent again: " + error);
    pending_.pop_back();
}

void GameAnalyticsSender::DropBack(const std::string& why) {
    std::string error;
    log_(LogType::Error, why + "; dropped: " + DescribeAll(pending_.back()));
    if (!queue_.Remove(IdsOf(pending_.back()), error)) log_(LogType::Error, "Cannot remove dropped events: " + error);
    pending_.pop_back();
}

void GameAnalyticsSender::Block(LogType type, const std::string& line) {
    blocked_ = true;
    // Only the copies in memory go; the events stay in the queue file.
    pending_.clear();
    log_(type, line);
}

void GameAnalyticsSender::CheckpointIfDue() {
    std::string error;
    if (!queue_.CheckpointIfDue(kCommitsPerCheckpoint, error)) log_(LogType::Error, error);
}

void GameAnalyticsSender::Answer(long status, const std::string& body, const std::string& failure) {
    // Cleared before anything else, so that every path out of here lets Next make a new request.
    const Awaiting answered = std::exchange(awaiting_, Awaiting::Nothing);
    if (answered == Awaiting::Init) {
        const InitAnswer reply = ReadInitAnswer(status, body, failure);
        switch (reply.kind) {
            case InitAnswer::Kind::Unauthorized:
                Block(LogType::Error, kUnauthorizedLine);
                return;
            case InitAnswer::Kind::Failed:
                NoteFailure(reply.failure);
                return;
            case InitAnswer::Kind::Accepted:
                break;
        }
        NoteSuccess();
        initDone_ = true;
        clockOffset_ = reply.clockOffset;
        if (!reply.enabled) Block(LogType::Log, kDisabledLine);
        return;
    }
    if (answered != Awaiting::Events || pending_.empty()) return;  // nothing was asked
    switch (ClassifyBatchAnswer(status)) {
        case BatchAnswer::Accepted:
            NoteSuccess();
            RemoveBack();
            return;
        case BatchAnswer::Unauthorized:
            Block(LogType::Error, kUnauthorizedLine);
            return;
        case BatchAnswer::TooLarge:
            if (pending_.back().size() > 1) {
                // No wait is set, so the first half goes out on the next call. Repeated refusals
                // halve the batch until an event that is too large stands alone and is dropped.
                SplitBack();
            } else {
                DropBack("The collector refused an event as too large (HTTP 413)");
            }
            return;
        case BatchAnswer::Refused:
            // A refusal is still an answer from the collector, so the delay is reset; dropping the
            // batch keeps it from being sent again and holding up those behind it.
            NoteSuccess();
            DropBack(RefusedBatchLine(pending_.back().size(), status));
            return;
        case BatchAnswer::Retry:
            break;
    }
    // The batch stays at the back and is sent again after the wait. With status 0 there is no HTTP
    // code to show, so the failure text is used.
    NoteFailure(status ? "HTTP " + std::to_string(status) : failure);
}

void GameAnalyticsSender::NoteFailure(const std::string& what) {
    // With retryMin 1 s and retryMax 8 s the waits are 1, 2, 4, 8, 8 s; a zero delay marks the
    // first failure since a success.
    retryDelay_ = retryDelay_.count() == 0 ? options_.retryMin : std::min(retryDelay_ * 2, options_.retryMax);
    waitBeforeNext_ = true;
    if (failureLogged_) return;
    failureLogged_ = true;
    log_(LogType::Warning, "The collector did not take the events (" + what +
                               "); they stay queued and are sent again later.");
}

void GameAnalyticsSender::NoteSuccess() {
    retryDelay_ = std::chrono::milliseconds(0);
    // Logged only if a failure was, so an outage gives one warning and one line at its end.
    if (failureLogged_) log_(LogType::Log, "The collector takes events again.");
    failureLogged_ = false;
}

}  // namespace engine
