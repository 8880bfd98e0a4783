/*
 * Lays out spans of text as runs placed from left to right on lines, each run having one face,
 * script and direction. Text is cut into paragraphs, whose characters are given a script, a bidi
 * level and a font, in that order, before the paragraph is wrapped by measured width. Wrapping
 * works in logical order, and only then is each finished line put into visual order, because
 * reordering depends on where the lines end. The resolved types and levels belong to the paragraph
 * in hand and are overwritten by the next one.
 */
#include "engine/ui/text/TextLayout.h"

#include <fribidi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/ui/FontAsset.h"

namespace engine::text {
namespace {

// One character of a paragraph with what the resolving steps found for it. The face is a bare
// pointer, kept alive by the builder's faces_ map, and stays null when no font of the chain opens.
struct Char {
    char32_t c;
    int span;
    Script script = Script::Common;
    FriBidiLevel level = 0;
    Face* face = nullptr;
    const FontAsset* font = nullptr;
};

// Serves one layout: Run() moves the result out at its end. The spans are held by reference and
// must outlive the builder.
class Builder {
public:
    Builder(const std::vector<TextSpan>& spans, int pixelSize, int wrapWidth)
        : spans_(spans), pixelSize_(pixelSize), wrap_(wrapWidth) {
        out_.pixelSize = pixelSize;
    }

    TextLayout Run() {
        std::vector<Char> paragraph;
        int paragraphSpan = 0;
        for (int s = 0; s < static_cast<int>(spans_.size()); ++s) {
            for (char32_t c : DecodeUtf8(spans_[static_cast<std::size_t>(s)].text)) {
                // U+2029 is the paragraph separator. An empty paragraph takes the span of the
                // break before it, so a blank line gets that span's font height.
                if (c == '\n' || c == 0x2029) {
                    Paragraph(paragraph, paragraphSpan);
                    paragraph.clear();
                    paragraphSpan = s;
                    continue;
                }
                if (c == '\t') c = ' ';
                // This also drops '\r', so "\r\n" makes a single break.
                if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;  // other controls draw nothing
                if (paragraph.empty()) paragraphSpan = s;
                paragraph.push_back(Char{c, s});
            }
        }
        // The text after the last break is a paragraph even when empty: "a\n" gives two lines, and
        // empty text gives one.
        Paragraph(paragraph, paragraphSpan);
        for (const LayoutLine& line : out_.lines) {
            out_.width = std::max(out_.width, line.width);
            out_.height += line.advance;
        }
        return std::move(out_);
    }

private:
    // Null results are remembered too, so a font that does not open is asked for once per layout.
    // Holding the pointers here keeps every face in use open even if the library's cache drops it
    // meanwhile.
    std::shared_ptr<Face> FaceOf(const FontAsset* font) {
        auto it = faces_.find(font);
        if (it == faces_.end()) it = faces_.emplace(font, FontLibrary::Get().Open(*font, pixelSize_)).first;
        return it->second;
    }
    // The first font of the span's chain that opens.
    const FontAsset* FirstFont(int span) {
        for (const FontAsset* font : spans_[static_cast<std::size_t>(span)].fonts)
            if (font && FaceOf(font)) return font;
        return nullptr;
    }

    void ResolveScripts(std::vector<Char>& p) {
        // Spaces, digits and punctuation take the script of the letter before them, so they do not
        // split a run: in "abc, def" all eight characters are Latin. Text without any letter of a
        // definite script stays Common.
        Script last = Script::Common;
        for (Char& ch : p) {
            const Script own = ScriptOf(ch.c);
            if (own != Script::Common) last = own;
            ch.script = own == Script::Common ? last : own;
        }
        // Neutral characters before the first letter take its script.
        Script next = Script::Common;
        for (auto it = p.rbegin(); it != p.rend(); ++it) {
            if (ScriptOf(it->c) != Script::Common) next = it->script;
            else if (it->script == Script::Common) it->script = next;
        }
    }

    void ResolveLevels(std::vector<Char>& p, FriBidiParType& base) {
        const auto n = static_cast<FriBidiStrIndex>(p.size());
        std::vector<FriBidiChar> str(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) str[i] = p[i].c;
        types_.assign(p.size(), 0);
        std::vector<FriBidiBracketType> brackets(p.size());
        levels_.assign(p.size(), 0);
        fribidi_get_bidi_types(str.data(), n, types_.data());
        fribidi_get_bracket_types(str.data(), n, types_.data(), brackets.data());
        // Starting from a neutral base lets FriBidi find the paragraph's direction from its first
        // strong character and write it back to base. Even levels read left to right, odd ones
        // right to left. If the call fails, the whole paragraph is treated as left to right.
        base = FRIBIDI_PAR_ON;
        if (!fribidi_get_par_embedding_levels_ex(types_.data(), brackets.data(), n, &base, levels_.data())) {
            base = FRIBIDI_PAR_LTR;
            std::fill(levels_.begin(), levels_.end(), FriBidiLevel(0));
        }
        for (std::size_t i = 0; i < p.size(); ++i) p[i].level = levels_[i];
    }

    // A font per character: the first font of the chain that has every glyph
    // of the character's run of one script, else, character by character,
    // the first that has its glyph.
    void ResolveFonts(std::vector<Char>& p) {
        // Trying a whole stretch of one span and script first keeps a word in one font; otherwise
        // a single absent letter would not be told apart from a font that lacks the script.
        std::size_t i = 0;
        while (i < p.size()) {
            std::size_t end = i + 1;
            while (end < p.size() && p[end].span == p[i].span && p[end].script == p[i].script) ++end;
            std::u32string run;
            for (std::size_t k = i; k < end; ++k) run.push_back(p[k].c);
            const auto& chain = spans_[static_cast<std::size_t>(p[i].span)].fonts;
            const FontAsset* whole = nullptr;
            for (const FontAsset* font : chain) {
                auto face = font ? FaceOf(font) : nullptr;
                if (face && face->Covers(run)) {
                    whole = font;
                    break;
                }
            }
            if (whole) {
                for (std::size_t k = i; k < end; ++k) Assign(p[k], whole);
            } else {
                for (std::size_t k = i; k < end; ++k) {
                    const char32_t c = p[k].c;
                    // These stay with the font of the character before them, even if it lacks
                    // their glyph: a change of face would start a new run and part a mark from its
                    // letter. k > i keeps this within the stretch.
                    if ((IsIgnorable(c) || IsWhiteSpace(c) || IsMark(c)) && k > i && p[k - 1].font) {
                        Assign(p[k], p[k - 1].font);
                        continue;
                    }
                    const FontAsset* chosen = nullptr;
                    for (const FontAsset* font : chain) {
                        auto face = font ? FaceOf(font) : nullptr;
                        if (face && (face->HasGlyph(c) || IsIgnorable(c) || IsWhiteSpace(c))) {
                            chosen = font;
                            break;
                        }
                    }
                    if (!chosen && !IsIgnorable(c) && !IsWhiteSpace(c)) NoteMissing(c);
                    // If no font of the chain opens, the font and face are null; such characters
                    // have no width and form no run.
                    Assign(p[k], chosen ? chosen : FirstFont(p[k].span));  // no font has it: the first one's box
                }
            }
            i = end;
        }
    }
    // A character no font of its chain draws: kept in the layout, and logged
    // once per character for the whole run, as it is a fault of the fonts
    // the game ships, not of the text.
    void NoteMissing(char32_t c) {
        // Each layout lists a character once, whether or not it was logged before; the set below
        // is shared by all layouts, hence the lock.
        if (out_.missingGlyphs.find(c) == std::u32string::npos) out_.missingGlyphs.push_back(c);
        static std::mutex mutex;
        static std::set<char32_t> reported;
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(c).second) return;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        std::string text;
        for (const TextSpan& span : spans_) text += span.text;
        Log::Warning(std::string("[Text] No font has a glyph for ") + code + " in \"" + text + "\".");
    }

    void Assign(Char& ch, const FontAsset* font) {
        ch.font = font;
        ch.face = font ? FaceOf(font).get() : nullptr;
    }

    // The span is not compared, so neighbouring spans with the same face, script and level join
    // into one run, which carries the span of its first character.
    static bool SameRun(const Char& a, const Char& b) {
        return a.face == b.face && a.script == b.script && a.level == b.level;
    }

    // Shaped width of p[s, e) as the runs it splits into.
    int Width(const std::vector<Char>& p, std::size_t s, std::size_t e) const {
        // Measures whole runs, as shaping makes a width depend on neighbouring letters (kerning,
        // Arabic joining), so single widths cannot be added up. The low bit of the level is the
        // direction, and characters without a face add nothing.
        int width = 0;
        std::size_t i = s;
        while (i < e) {
            std::size_t end = i;
            std::string text;
            while (end < e && SameRun(p[end], p[i])) AppendUtf8(text, p[end++].c);
            if (p[i].face) width += p[i].face->Measure(text, p[i].script, p[i].level & 1);
            i = end;
        }
        return width;
    }

    void Paragraph(std::vector<Char>& p, int paragraphSpan) {
        if (p.empty()) {
            EmptyLine(paragraphSpan, false);
            return;
        }
        // The order matters: fonts are chosen per stretch of one script, and the runs measured
        // below need script, level and face.
        ResolveScripts(p);
        FriBidiParType base = FRIBIDI_PAR_LTR;
        ResolveLevels(p, base);
        ResolveFonts(p);

        // Greedy wrapping, word by word.
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        // Throughout the loop, [lineStart, wordStart) is the text already accepted on the open
        // line and lineWidth is its width, trailing spaces included.
        std::size_t lineStart = 0;
        int lineWidth = 0;
        std::size_t wordStart = 0;
        // i goes one past the last character so that the end of the paragraph closes the last
        // word.
        for (std::size_t i = 1; i <= p.size(); ++i) {
            if (i < p.size() && !CanBreakBetween(p[i - 1].c, p[i].c)) continue;
            const std::size_t wordEnd = i;
            std::size_t coreEnd = wordEnd;
            while (coreEnd > wordStart && IsWhiteSpace(p[coreEnd - 1].c)) --coreEnd;
            // White space at the end of a word may hang over the edge. With a limit of 100, a line
            // at 60 takes a word of 38 followed by a space of 5: 98 fits, the line then stands at
            // 103, and the next visible word wraps.
            const int full = Width(p, wordStart, wordEnd);
            const int core = coreEnd == wordEnd ? full : Width(p, wordStart, coreEnd);
            // lineStart < wordStart means the line already holds something; without it, a word too
            // wide for the line would first leave an empty line behind.
            if (wrap_ > 0 && lineStart < wordStart && lineWidth + core > wrap_) {
                lines.emplace_back(lineStart, wordStart);
                lineStart = wordStart;
                lineWidth = 0;
            }
            // Tested after the wrap above, so an overlong word begins on a line of its own before
            // it is cut.
            if (wrap_ > 0 && lineStart == wordStart && core > wrap_) {
                // A word longer than the line: cut it between characters.
                out_.brokeWords = true;
                std::size_t cut = lineStart;
                while (true) {
                    // Each piece takes at least one character with its marks, even if that alone
                    // is too wide, so the loop always moves on.
                    std::size_t end = cut + 1;
                    while (end < coreEnd && IsMark(p[end].c)) ++end;
                    std::size_t best = end;
                    while (end < coreEnd) {
                        std::size_t next = end + 1;
                        while (next < coreEnd && IsMark(p[next].c)) ++next;
                        // The piece is measured anew each time, since its shaped width is not the
                        // sum of its letters. With a limit of 100 and seven letters of 30 each,
                        // the pieces are 3 and 3, and the last letter stays on the open line for
                        // the next word to follow.
                        if (Width(p, cut, next) > wrap_) break;
                        best = end = next;
                    }
                    if (best >= coreEnd) break;
                    lines.emplace_back(cut, best);
                    cut = best;
                }
                lineStart = cut;
                lineWidth = Width(p, cut, wordEnd);
            } else {
                lineWidth += full;
            }
            wordStart = wordEnd;
        }
        // What is left always forms the last line; with no wrap width this is the whole paragraph.
        lines.emplace_back(lineStart, p.size());

        for (std::size_t k = 0; k < lines.size(); ++k) {
            auto [s, e] = lines[k];
            // White space where a line was wrapped is not drawn.
            if (k + 1 < lines.size())
                while (e > s && IsWhiteSpace(p[e - 1].c)) --e;
            Line(p, s, e, base, p[s].span);
        }
    }

    void Line(std::vector<Char>& p, std::size_t s, std::size_t e, FriBidiParType base, int span) {
        const bool rtl = FRIBIDI_IS_RTL(base);
        // A wrapped line that held only white space has been trimmed to nothing, but keeps its
        // height.
        if (s == e) {
            EmptyLine(span, rtl);
            return;
        }
        // Rule L1: white space at the end of a line takes the paragraph's level.
        std::vector<FriBidiLevel> levels = levels_;
        if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types_.data(), static_cast<FriBidiStrIndex>(e - s),
                                  static_cast<FriBidiStrIndex>(s), base, levels.data(), nullptr, nullptr))
            levels = levels_;
        std::vector<Char> chars(p.begin() + static_cast<std::ptrdiff_t>(s), p.begin() + static_cast<std::ptrdiff_t>(e));
        for (std::size_t i = 0; i < chars.size(); ++i) chars[i].level = levels[s + i];

        // Runs in logical order.
        std::vector<LayoutRun> runs;
        std::vector<FriBidiLevel> runLevels;
        std::size_t i = 0;
        while (i < chars.size()) {
            std::size_t end = i;
            LayoutRun run;
            while (end < chars.size() && SameRun(chars[end], chars[i])) AppendUtf8(run.text, chars[end++].c);
            if (chars[i].face) {
                run.font = chars[i].font;
                // Stored as a shared pointer, so the finished layout keeps its faces open after
                // the builder is gone.
                run.face = FaceOf(chars[i].font);
                run.script = chars[i].script;
                run.rightToLeft = chars[i].level & 1;
                run.line = static_cast<int>(out_.lines.size());
                run.span = chars[i].span;
                run.width = run.face->Measure(run.text, run.script, run.rightToLeft);
                runs.push_back(std::move(run));
                runLevels.push_back(chars[i].level);
            }
            i = end;
        }
        if (runs.empty()) {
            EmptyLine(span, rtl);
            return;
        }

        // Rule L2: from the highest level down to the lowest odd one, reverse
        // every sequence of runs at that level or above.
        const FriBidiLevel highest = *std::max_element(runLevels.begin(), runLevels.end());
        // Starts above the highest level, so a line without right-to-left runs skips the loop
        // below.
        FriBidiLevel lowestOdd = highest + 1;
        for (FriBidiLevel level : runLevels)
            if (level & 1) lowestOdd = std::min(lowestOdd, level);
        // Runs A B C D at levels 0 1 2 1 become A D C B: level 2 reverses C alone, level 1
        // reverses B C D. Only whole runs move; the text inside a run stays in logical order, and
        // shaping lays it out in the run's direction.
        for (int level = highest; level >= lowestOdd && level > 0; --level) {
            std::size_t r = 0;
            while (r < runs.size()) {
                if (runLevels[r] < level) {
                    ++r;
                    continue;
                }
                std::size_t end = r;
                while (end < runs.size() && runLevels[end] >= level) ++end;
                std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(r), runs.begin() + static_cast<std::ptrdiff_t>(end));
                // The levels must move with their runs, because the next lower level tests them by
                // position.
                std::reverse(runLevels.begin() + static_cast<std::ptrdiff_t>(r),
                             runLevels.begin() + static_cast<std::ptrdiff_t>(end));
                r = end;
            }
        }

        LayoutLine line;
        line.rightToLeft = rtl;
        int x = 0;
        for (LayoutRun& run : runs) {
            run.x = x;
            x += run.width;
            // A line is as tall as its span's own font. A run drawn by a
            // fallback font adds only the reach of its glyphs: a fallback
            // whose line is far taller (an Arabic face's room for stacked
            // marks) must not shrink the whole label to fit it.
            const FontAsset* own = FirstFont(run.span);
            const std::shared_ptr<Face> lineFace = own && own != run.font ? FaceOf(own) : run.face;
            line.ascent = std::max(line.ascent, lineFace->ascent());
            line.descent = std::max(line.descent, lineFace->descent());
            line.advance = std::max(line.advance, lineFace->lineSkip());
            // With an own font of ascent 20 and a fallback of ascent 40 whose glyphs reach only
            // 24, the line's ascent becomes 24.
            if (lineFace != run.face) {
                const Face::Ink ink = run.face->InkOf(DecodeUtf8(run.text));
                line.ascent = std::max(line.ascent, ink.above);
                line.descent = std::max(line.descent, ink.below);
            }
        }
        line.width = x;
        // Ink taller than the own font's line has to push the next line away too: ascent 24 and
        // descent 6 need at least 30, even if the font's skip is 26.
        line.advance = std::max(line.advance, line.ascent + line.descent);
        // Runs are stored in visual order. Their line index was taken from out_.lines.size()
        // earlier, so the line is added only now.
        for (LayoutRun& run : runs) out_.runs.push_back(std::move(run));
        out_.lines.push_back(line);
    }

    // A line with nothing to draw still has the height of its font.
    void EmptyLine(int span, bool rtl) {
        LayoutLine line;
        line.rightToLeft = rtl;
        // With no spans at all, the paragraph's span index 0 refers to nothing, and the line keeps
        // its default measures.
        if (span < static_cast<int>(spans_.size())) {
            if (const FontAsset* font = FirstFont(span)) {
                auto face = FaceOf(font);
                line.ascent = face->ascent();
                line.descent = face->descent();
                line.advance = face->lineSkip();
            }
        }
        out_.lines.push_back(line);
    }

    const std::vector<TextSpan>& spans_;
    int pixelSize_;
    int wrap_;
    TextLayout out_;
    std::map<const FontAsset*, std::shared_ptr<Face>> faces_;
    // Bidi types and levels of the current paragraph, indexed by character position in it;
    // ResolveLevels fills them and Line reads them.
    std::vector<FriBidiCharType> types_;
    std::vector<FriBidiLevel> levels_;
};

}  // namespace

// Sizes below 1 are raised to 1, and a wrapWidth of 0 or less turns wrapping off, so that only
// paragraph breaks start new lines.
TextLayout LayOut(const std::vector<TextSpan>& spans, int pixelSize, int wrapWidth) {
    return Builder(spans, std::max(pixelSize, 1), wrapWidth).Run();
}

}  // namespace engine::text
