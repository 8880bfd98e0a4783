/*
 * Scans the text once, byte by byte, and keeps a stack of the font names in force. Plain bytes
 * gather in a pending string, which is flushed into a span just before the stack changes and once
 * at the end, so each span carries the stack its text was read under. Scanning bytes is sound for
 * UTF-8, since '<' never occurs inside a longer sequence.
 */
#include "engine/ui/text/RichText.h"

#include <cctype>

namespace engine::text {
namespace {

// The prefix must be in lower case, because only the text's side is lowered.
bool StartsWithNoCase(const std::string& text, std::size_t at, const char* prefix) {
    for (std::size_t k = 0; prefix[k]; ++k) {
        if (at + k >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[at + k])) != prefix[k]) return false;
    }
    return true;
}

// Reads an opening font tag at text[at] ('<'); returns the index after it,
// or npos when there is no well-formed tag there.
std::size_t ReadOpeningTag(const std::string& text, std::size_t at, std::string& name) {
    if (!StartsWithNoCase(text, at, "<font")) return std::string::npos;
    // Skips the five characters of "<font"; the '=' required next also rejects longer names such
    // as "<fontsize=3>".
    std::size_t i = at + 5;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] != '=') return std::string::npos;
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) return std::string::npos;
    const char quote = text[i] == '"' || text[i] == '\'' ? text[i] : 0;
    if (quote) {
        // A quoted name runs to the same kind of quote, so it may hold '>' or the other quote.
        const std::size_t close = text.find(quote, i + 1);
        if (close == std::string::npos) return std::string::npos;
        name = text.substr(i + 1, close - i - 1);
        i = close + 1;
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size() || text[i] != '>') return std::string::npos;
        return i + 1;
    }
    const std::size_t close = text.find('>', i);
    if (close == std::string::npos) return std::string::npos;
    name = text.substr(i, close - i);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // An unquoted name with '<' or a quote in it means the '>' belonged to something else:
    // "<font=A <b>" would give the name "A <b", so it stays ordinary text.
    if (name.find_first_of("<\"'") != std::string::npos) return std::string::npos;
    return close + 1;
}

std::size_t ReadClosingTag(const std::string& text, std::size_t at) {
    if (!StartsWithNoCase(text, at, "</font")) return std::string::npos;
    std::size_t i = at + 6;
    while (i < text.size() && text[i] == ' ') ++i;
    return i < text.size() && text[i] == '>' ? i + 1 : std::string::npos;
}

}  // namespace

std::vector<MarkupSpan> ParseMarkup(const std::string& text) {
    std::vector<MarkupSpan> spans;
    std::vector<std::string> stack;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        // A tag pair around nothing leaves no trace: "a<font=X></font>b" flushes "a", then "b"
        // under the same empty stack, giving one span "ab".
        if (!spans.empty() && spans.back().fonts == stack)
            spans.back().text += pending;
        else
            spans.push_back(MarkupSpan{pending, stack});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::string name;
            if (std::size_t end = ReadOpeningTag(text, i, name); end != std::string::npos) {
                flush();
                stack.push_back(name);
                i = end;
                continue;
            }
            if (std::size_t end = ReadClosingTag(text, i); end != std::string::npos) {
                flush();
                if (!stack.empty()) stack.pop_back();
                i = end;
                continue;
            }
        }
        // A '<' that starts no tag is kept and the scan moves on by one, so in "<<font=A>" the
        // second '<' still opens a tag.
        pending.push_back(text[i]);
        ++i;
    }
    flush();
    return spans;
}

}  // namespace engine::text
