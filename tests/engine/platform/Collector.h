/*
 * Runs an HTTP server on its own thread and turns each POST into records that the test thread
 * reads back through locked getters. A request passes the pre-routing hook and then Handle, which
 * waits out the answer delay, checks key and signature, unzips the body, and either answers init
 * or validates and stores the batch. Two mutexes split the state: delayMutex_ guards the delay and
 * the stop flag, mutex_ the other settings and the records. Records survive Stop and a new Start,
 * so a test can play an outage and count over both halves.
 */
#pragma once
// A local stand-in for the collection service on the loopback address. It
// checks every request the way the service does: the signature (HMAC-SHA256
// of the secret key over the body bytes as received, base64), the gzip body,
// the default annotations and each category's fields. Whatever breaks a rule
// is recorded in problems(), and a bad signature is answered 401.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

class Collector {
    // Runs f under mutex_. The getters' lambdas return by value, so a caller gets a copy and no
    // reference into state the server thread changes. The mutex is not recursive: f must not call
    // another method that uses Locked.
    template <class F>
    auto Locked(F f) -> decltype(f()) {
        std::lock_guard lock(mutex_);
        return f();
    }

public:
    using Json = nlohmann::json;

    Collector(std::string gameKey, std::string secretKey)
        : gameKey_(std::move(gameKey)), secretKey_(std::move(secretKey)) {}
    // The server thread uses this object, and destroying a std::thread that is still joinable ends
    // the process, so both must be wound up before the members go.
    ~Collector() { Stop(); }

    // Listens on 127.0.0.1 (port 0: any free port). False when it cannot bind.
    bool Start(int port = 0) {
        // Makes a second Start legal: assigning over a running thread_ would end the process.
        // Settings and records are left as they are.
        Stop();
        server_ = std::make_unique<httplib::Server>();
        // One request a connection: stopping then does not wait out a kept-alive one.
        server_->set_keep_alive_max_count(1);
        // The library inflates gzip bodies before a handler sees them; the
        // signature is over the compressed bytes, so the encoding header is
        // moved aside before the body is read and the body kept as sent.
        server_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            // The handler gets the request as const, yet the header has to change on this very
            // object, because the library reads it next to decide whether to inflate.
            auto& mutableRequest = const_cast<httplib::Request&>(request);
            const auto found = mutableRequest.headers.find("Content-Encoding");
            if (found != mutableRequest.headers.end()) {
                // Copied first, since erase destroys the string that found points to.
                const std::string value = found->second;
                mutableRequest.headers.erase(found);
                mutableRequest.headers.emplace("X-Sent-Content-Encoding", value);
            }
            // Unhandled lets the request go on to the normal routing, and so to the Post handler
            // below.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // The two captures reach Handle as matches[1], the game key, and matches[2], which is init
        // or events.
        server_->Post(R"(/v2/([^/]+)/(init|events))", [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        });
        // Binding is done in the caller's thread, so port() and url() are right as soon as Start
        // returns. Both ways end in -1 when the bind fails.
        port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
        if (port_ <= 0) return false;
        // The raw pointer stays valid because Stop joins this thread before it resets server_. The
        // loop that follows holds Start back until the server reports that it runs, so a Stop
        // right afterwards finds something to stop.
        thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    // The order matters. The flag is raised and the sleepers woken first, so a handler waiting in
    // Handle goes on at once; otherwise the join could last as long as answerDelay_. Only after
    // the join is the server destroyed. Calling it twice, or before Start, does nothing.
    void Stop() {
        if (!server_) return;
        {
            std::lock_guard lock(delayMutex_);
            stopping_ = true;
        }
        delayWake_.notify_all();
        server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
        // Lowered again so that after the next Start the delays are waited out in full.
        std::lock_guard lock(delayMutex_);
        stopping_ = false;
    }
    // Keeps its value after Stop, so a test can point a client at a port that is down and later
    // start there again.
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Settings of the answers.
    void SetServerOffset(std::int64_t seconds) { Locked([&] { serverOffset_ = seconds; }); }
    // 0, the initial value, means no limit. The limit applies to the compressed body, and a larger
    // one is answered 413.
    void SetMaxBody(std::size_t bytes) { Locked([&] { maxBody_ = bytes; }); }
    // An event whose event_id is rejected with 400 (the batch answers 400).
    void RejectEventId(std::string id) { Locked([&] { rejected_.insert(std::move(id)); }); }
    // Changes just the "enabled" field of the init answer; events posted in spite of it are still
    // taken.
    void SetEnabled(bool enabled) { Locked([&] { enabled_ = enabled; }); }
    // Every answer comes this late (cut short when the collector stops).
    void SetAnswerDelay(std::chrono::milliseconds delay) {
        std::lock_guard lock(delayMutex_);
        answerDelay_ = delay;
    }

    // What arrived.
    std::vector<Json> events() { return Locked([&] { return accepted_; }); }
    std::vector<std::string> problems() { return Locked([&] { return problems_; }); }
    int initCalls() { return Locked([&] { return initCalls_; }); }
    int eventPosts() { return Locked([&] { return eventPosts_; }); }
    // A status that was never sent gets a new entry holding 0, so asking for it is fine. offered()
    // works the same way.
    int answers(int status) { return Locked([&] { return answers_[status]; }); }
    // The largest request body as sent (compressed) and as JSON.
    std::size_t largestBody() { return Locked([&] { return largestBody_; }); }
    std::size_t largestJson() { return Locked([&] { return largestJson_; }); }
    // How many times an event with this event_id was offered, accepted or not.
    int offered(const std::string& eventId) { return Locked([&] { return offered_[eventId]; }); }
    // How many accepted events have this event_id.
    int Count(const std::string& eventId) {
        return Locked([&] {
            int n = 0;
            for (const Json& e : accepted_) n += e.value("event_id", std::string()) == eventId;
            return n;
        });
    }

    static std::string Signature(const std::string& key, const std::string& body) {
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(body.data()),
             body.size(), mac, &length);
        // SHA-256 gives 32 bytes: 4 * ((32 + 2) / 3) + 1 = 45, which is 44 base64 characters and
        // the zero byte EVP_EncodeBlock writes after them. It returns 44, so the resize drops that
        // zero, which would otherwise spoil the comparison with the header.
        std::string out(4 * ((length + 2) / 3) + 1, '\0');
        out.resize(static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), mac, static_cast<int>(length))));
        return out;
    }

    // Appends to out and returns true only for one complete gzip stream with nothing behind it.
    // After a failure out may hold the part that was unpacked.
    static bool Gunzip(const std::string& in, std::string& out) {
        z_stream stream{};
        // Adding 16 to the window bits makes zlib expect a gzip header and trailer; a bare zlib
        // stream is refused.
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = static_cast<uInt>(in.size());
        char buffer[16384];
        int rc;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            rc = inflate(&stream, Z_NO_FLUSH);
            // Also ends the loop on cut-off input: with no bytes left inflate can make no progress
            // and returns Z_BUF_ERROR, so it does not spin.
            if (rc != Z_OK && rc != Z_STREAM_END) break;
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (rc != Z_STREAM_END);
        inflateEnd(&stream);
        return rc == Z_STREAM_END && stream.avail_in == 0;
    }

private:
    // Takes no lock, and neither does Answer. Both run inside Handle, which already holds mutex_,
    // and locking it again would deadlock.
    void Problem(const std::string& text) { problems_.push_back(text); }

    void Answer(httplib::Response& response, int status, const std::string& body = "{}") {
        response.status = status;
        response.set_content(body, "application/json");
        ++answers_[status];
    }

    void Handle(const httplib::Request& request, httplib::Response& response) {
        {
            // Waits on delayMutex_ and not on mutex_, so the getters stay usable during a long
            // delay. A delay of 0 passes straight through. A wait cut short by Stop does not drop
            // the request: it is still handled and recorded.
            std::unique_lock lock(delayMutex_);
            delayWake_.wait_for(lock, answerDelay_, [&] { return stopping_; });
        }
        // Held until the answer is set, so requests are handled one at a time and a getter sees a
        // batch either whole or not at all.
        std::lock_guard lock(mutex_);
        const std::string key = request.matches[1];
        const std::string kind = request.matches[2];
        // Measured before any check, so refused bodies count towards the maximum too.
        largestBody_ = std::max(largestBody_, request.body.size());
        // A wrong key or signature gives a plain 401 and leaves problems() untouched; a test sees
        // it through answers(401).
        if (key != gameKey_) return Answer(response, 401);
        if (request.get_header_value("Authorization") != Signature(secretKey_, request.body))
            return Answer(response, 401);
        if (request.get_header_value("X-Sent-Content-Encoding") != "gzip") Problem("body not marked gzip");
        if (request.get_header_value("Content-Type") != "application/json") Problem("content type not JSON");
        std::string text;
        if (!Gunzip(request.body, text)) {
            Problem("body is not gzip");
            return Answer(response, 400);
        }
        // Taken before the size check, so the JSON of a body answered 413 is included.
        largestJson_ = std::max(largestJson_, text.size());
        // Returns before the counters below, so a batch refused for its size adds nothing to
        // eventPosts_ or offered_.
        if (maxBody_ && request.body.size() > maxBody_) return Answer(response, 413);
        // With exceptions off, malformed JSON gives a discarded value that is neither object nor
        // array, and the shape checks below turn it into a recorded problem.
        Json body = Json::parse(text, nullptr, false);
        if (kind == "init") {
            ++initCalls_;
            // is_object() has to come first, because value() throws on anything but an object.
            if (!body.is_object() || body.value("sdk_version", "") != "rest api v2" || !body.contains("platform") ||
                !std::regex_match(body.value("os_version", ""), kOsVersion))
                Problem("init body: " + text);
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
            return Answer(response, 200,
                          Json{{"enabled", enabled_}, {"server_ts", now + serverOffset_}, {"flags", Json::array()}}.dump());
        }
        ++eventPosts_;
        if (!body.is_array() || body.empty()) {
            Problem("events body is not a non-empty array");
            return Answer(response, 400);
        }
        // The first pass counts and validates every event, the second stores them. Validate only
        // records problems and refuses nothing: an event that breaks a rule is still stored, and
        // 400 is answered here just for ids given to RejectEventId.
        bool reject = false;
        for (const Json& event : body) {
            const std::string id = event.value("event_id", std::string());
            ++offered_[id];
            if (rejected_.count(id)) reject = true;
            Validate(event);
        }
        // Valid events of a refused batch are taken.
        for (const Json& event : body)
            if (!rejected_.count(event.value("event_id", std::string()))) accepted_.push_back(event);
        if (reject) return Answer(response, 400, R"({"errors":[{"event":"rejected"}]})");
        Answer(response, 200);
    }

    // Each broken rule adds its own entry with the full event, so one event can add several. Only
    // a value that is not an object ends the check early.
    void Validate(const Json& e) {
        const auto fail = [&](const std::string& what) { Problem(what + ": " + e.dump()); };
        if (!e.is_object()) return fail("event not an object");
        if (e.value("v", 0) != 2) fail("v");
        if (!e.contains("user_id") || !e["user_id"].is_string() || e["user_id"].get<std::string>().empty()) fail("user_id");
        if (!e.contains("client_ts") || !e["client_ts"].is_number_integer()) fail("client_ts");
        if (e.value("sdk_version", "") != "rest api v2") fail("sdk_version");
        if (!std::regex_match(e.value("os_version", ""), kOsVersion)) fail("os_version");
        for (const char* field : {"manufacturer", "device", "platform"})
            if (!e.contains(field) || !e[field].is_string() || e[field].get<std::string>().empty()) fail(field);
        if (!std::regex_match(e.value("session_id", ""), kUuidV4)) fail("session_id");
        if (!e.contains("session_num") || !e["session_num"].is_number_integer() || e["session_num"].get<int>() < 1)
            fail("session_num");
        const std::string category = e.value("category", "");
        const std::string id = e.value("event_id", "");
        // Left empty because no field beyond the common ones is checked for a user event; without
        // the branch it would be reported as an unknown category.
        if (category == "user") {
        } else if (category == "session_end") {
            if (!e.contains("length") || !e["length"].is_number_integer() || e["length"].get<int>() < 0) fail("length");
        } else if (category == "progression") {
            // One to three parts after the status: "Fail:00003" passes, a fourth part does not.
            if (!std::regex_match(id, std::regex("(Start|Fail|Complete):[^:]+(:[^:]+){0,2}"))) fail("progression id");
            const bool ends = id.rfind("Start:", 0) != 0;
            // Fail and Complete need an integer attempt_num, and Start must not have one. For
            // "Start:00003" with attempt_num 1, ends is false and the right side true, so it is
            // reported.
            if (ends != (e.contains("attempt_num") && e["attempt_num"].is_number_integer())) fail("attempt_num");
            if (e.contains("score") && !e["score"].is_number_integer()) fail("score");
        } else if (category == "design") {
            // One to five parts of 1 to 64 bytes each; the pattern works on char, so a two-byte
            // UTF-8 letter counts as two.
            if (!std::regex_match(id, std::regex("[^:]{1,64}(:[^:]{1,64}){0,4}"))) fail("design id");
            if (e.contains("value") && !e["value"].is_number()) fail("value");
        } else if (category == "resource") {
            if (!std::regex_match(id, std::regex("(Source|Sink):[^:]+:[^:]+:[^:]+"))) fail("resource id");
            if (!e.contains("amount") || !e["amount"].is_number()) fail("amount");
        } else if (category == "ads") {
            static const std::set<std::string> actions{"show", "failed_show", "reward_received", "clicked", "request"};
            if (!actions.count(e.value("ad_action", ""))) fail("ad_action");
            for (const char* field : {"ad_type", "ad_sdk_name", "ad_placement"})
                if (e.value(field, "").empty() || e.value(field, "").size() > 64) fail(field);
        } else {
            fail("category");
        }
    }

    // regex_match needs the whole text to fit: "linux 5.15.0" passes, while "linux 5.15.0-91"
    // fails at the dash.
    inline static const std::regex kOsVersion{"[a-z_]+ [0-9]+(\\.[0-9]+){0,2}"};
    // Lower-case hex only, with the version digit 4 and a variant digit of 8, 9, a or b.
    inline static const std::regex kUuidV4{"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"};

    std::string gameKey_, secretKey_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;

    std::mutex delayMutex_;
    std::condition_variable delayWake_;
    std::chrono::milliseconds answerDelay_{0};
    bool stopping_ = false;

    std::mutex mutex_;
    std::int64_t serverOffset_ = 0;
    std::size_t maxBody_ = 0;
    bool enabled_ = true;
    std::set<std::string> rejected_;
    std::vector<Json> accepted_;
    std::vector<std::string> problems_;
    std::map<std::string, int> offered_;
    std::map<int, int> answers_;
    int initCalls_ = 0, eventPosts_ = 0;
    std::size_t largestBody_ = 0, largestJson_ = 0;
};
