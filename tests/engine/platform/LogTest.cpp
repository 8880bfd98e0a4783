// Log lines carry outside text; control characters in it come out escaped.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/LogCapture.h"

namespace {

TEST(LogTest, ControlCharactersAreEscapedAndUtf8PassesUnchanged) {
    struct Case {
        std::string raw;
        std::string written;
    };
    // The NUL case passes its length, 13, because the constructor would otherwise stop at the NUL.
    // Its literal is split after \x07 because a hex escape takes in every hex digit that follows,
    // and the "de" of "del" would join it.
    const Case cases[] = {
        {"plain [Tag] line", "plain [Tag] line"},
        {"two\nlines\r\tend", "two\\nlines\\r\\tend"},
        {"red \x1b[31mtext\x1b[0m", "red \\x1b[31mtext\\x1b[0m"},
        {std::string("nul\0bell\x07" "del\x7f", 13), "nul\\x00bell\\x07del\\x7f"},
        // Korean, simplified Chinese, Arabic, Russian and an emoji keep every byte.
        {"레벨 关卡 المستوى Уровень 🚚", "레벨 关卡 المستوى Уровень 🚚"},
    };
    LogCapture log;
    std::vector<std::string> seenByCallback;
    const engine::Log::MessageCallback callback = [&](const std::string& message, const std::string&, engine::LogType) {
        seenByCallback.push_back(message);
    };
    // The callback writes to a local vector, so it is removed before that vector goes away.
    engine::Log::AddMessageCallback(callback);
    for (const Case& c : cases) engine::Log::Warning(c.raw);
    engine::Log::RemoveMessageCallback(callback);
    // Stops the test here on a count mismatch, so the loop below cannot index past the captured
    // lines.
    ASSERT_EQ(log.lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(log.lines[i].text, cases[i].written);
        EXPECT_EQ(seenByCallback[i], cases[i].written);
    }
}

}  // namespace
