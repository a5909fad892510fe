// Text-block layout: paragraphs, bidi levels, runs, shaping with paragraph context, greedy lines,
// visual order per line, alignment.
#include <fribidi.h>

#include <algorithm>
#include <cmath>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/text/fonts.hpp"

namespace eng::text {
namespace {

using detail::FontLibrary;
using detail::LoadedFace;

// Sanitizing first means the lead byte alone can give the sequence length. C3 A9, for example, has
// n = 2, and the loop computes (0x03 << 6) | 0x29 = U+00E9.
std::u32string decodeUtf8(std::string_view utf8, bool& bad) {
    const std::string clean = core::sanitizeUtf8(utf8, &bad);
    std::u32string out;
    out.reserve(clean.size());
    for (std::size_t i = 0; i < clean.size();) {
        const auto c = static_cast<unsigned char>(clean[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < clean.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(clean[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Blanks separate words in breakLines(); a no-break space (U+00A0) is not one, so it holds its
// neighbours together.
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}
bool isBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

struct ShapedGlyph {
    std::uint32_t glyph, cluster;  // cluster: paragraph index
    double advance, dx, dy;        // design units, y up
};

// A stretch of one level, script and face, shaped as a unit. It can span several lines;
// visualLine() picks the glyphs each line needs by cluster.
struct Run {
    std::size_t start, end;  // paragraph indices
    int level;
    std::uint32_t face;
    std::vector<ShapedGlyph> glyphs;  // visual order
};

// Scripts per character; neutral ones take the script around them so runs do not split at blanks.
std::vector<hb_script_t> resolveScripts(const std::vector<std::uint32_t>& cps) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> s(cps.size());
    // HB_SCRIPT_INVALID marks characters still without a script. The forward pass leaves it on
    // neutrals before the first real script, and the backward pass fills those from what follows,
    // so the digits in "12 ab" become Latin. Text made of neutrals alone ends as Latin too.
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        hb_script_t sc = hb_unicode_script(uf, cps[i]);
        if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN) sc = last;
        s[i] = sc;
        if (sc != HB_SCRIPT_INVALID) last = sc;
    }
    hb_script_t next = HB_SCRIPT_LATIN;
    for (std::size_t i = cps.size(); i-- > 0;) {
        if (s[i] == HB_SCRIPT_INVALID)
            s[i] = next;
        else
            next = s[i];
    }
    return s;
}

// The first font of the chain that has the character; neutrals stay in the font before them.
std::vector<std::uint32_t> chooseFaces(const std::vector<std::uint32_t>& cps,
                                       const std::vector<std::uint32_t>& chain) {
    auto& lib = FontLibrary::instance();
    // The chain must not be empty. A character that no font has keeps the first font and is drawn
    // with its missing glyph.
    std::vector<std::uint32_t> faces(cps.size(), chain.front());
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const hb_script_t sc = hb_unicode_script(uf, cps[i]);
        const bool neutral = sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED;
        if (neutral && i > 0 && FT_Get_Char_Index(lib.face(faces[i - 1])->ft, cps[i]) != 0) {
            faces[i] = faces[i - 1];
            continue;
        }
        for (auto id : chain) {
            if (FT_Get_Char_Index(lib.face(id)->ft, cps[i]) != 0) {
                faces[i] = id;
                break;
            }
        }
    }
    return faces;
}

void shapeRun(Run& run, const std::vector<std::uint32_t>& cps, hb_script_t script, hb_buffer_t* buf,
              double scale, std::vector<double>& charAdvance) {
    // Clearing also drops the previous run's direction, script and language, so all three are set
    // again.
    hb_buffer_clear_contents(buf);
    hb_buffer_set_direction(buf, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, script);
    hb_buffer_set_language(buf, hb_language_from_string(script == HB_SCRIPT_ARABIC ? "fa" : "en", -1));
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    // The whole paragraph goes in as context; only [start, end) is shaped.
    hb_buffer_add_codepoints(buf, cps.data(), static_cast<int>(cps.size()), static_cast<unsigned>(run.start),
                             static_cast<int>(run.end - run.start));
    hb_shape(FontLibrary::instance().face(run.face)->hb, buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    // Positions are in 1/64 pixel at the scaled size: at scale 2 an advance of 640 is 10 px, or 5
    // design units.
    const double k = 1.0 / (64.0 * scale);
    run.glyphs.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        ShapedGlyph g{info[i].codepoint, info[i].cluster, pos[i].x_advance * k, pos[i].x_offset * k,
                      pos[i].y_offset * k};
        // A cluster's whole advance lands on its first character. A ligature of characters 4 and 5
        // adds its width to index 4 and leaves index 5 at zero, which cutWord() relies on.
        charAdvance[g.cluster] += g.advance;
        run.glyphs.push_back(g);
    }
}

std::vector<Run> itemize(const std::vector<std::uint32_t>& cps, int baseLevel,
                         const std::vector<std::uint32_t>& chain, hb_buffer_t* buf, double scale,
                         std::vector<double>& charAdvance) {
    const auto n = static_cast<FriBidiStrIndex>(cps.size());
    std::vector<FriBidiCharType> types(cps.size());
    std::vector<FriBidiBracketType> brackets(cps.size());
    std::vector<FriBidiLevel> levels(cps.size());
    fribidi_get_bidi_types(cps.data(), n, types.data());
    fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
    // The base direction comes from the format and is not guessed from the text. If FriBidi fails
    // (returns 0), every character gets the base level and the paragraph runs one way.
    FriBidiParType dir = (baseLevel & 1) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), static_cast<FriBidiLevel>(baseLevel & 1));
    const auto scripts = resolveScripts(cps);
    const auto faces = chooseFaces(cps, chain);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < cps.size();) {
        std::size_t j = i + 1;
        while (j < cps.size() && levels[j] == levels[i] && scripts[j] == scripts[i] && faces[j] == faces[i])
            ++j;
        Run r{i, j, levels[i], faces[i], {}};
        shapeRun(r, cps, scripts[i], buf, scale, charAdvance);
        runs.push_back(std::move(r));
        i = j;
    }
    return runs;
}

struct Span {
    std::size_t start, end;  // paragraph indices, trailing blanks excluded
};

// Splits a word wider than the line between characters; returns where the last piece starts.
std::size_t cutWord(std::size_t ws, std::size_t we, const std::vector<double>& adv, double maxW,
                    std::vector<Span>& lines) {
    // With a limit of 100 and three characters of 40, the third would reach 120, so [0, 2) is
    // pushed and 2 returned. The last piece is left to the caller, since more words may follow it.
    // A character wider than the limit still gets a piece of its own.
    double w = 0;
    std::size_t pieceStart = ws;
    for (std::size_t i = ws; i < we; ++i) {
        // Characters with no advance belong to the glyph before them (marks, ligature parts).
        if (adv[i] > 0 && w + adv[i] > maxW + 1e-6 && i > pieceStart) {
            lines.push_back({pieceStart, i});
            pieceStart = i;
            w = 0;
        }
        w += adv[i];
    }
    return pieceStart;
}

// Each turn takes one word and the blanks after it; the blanks' width waits in pendingBlanks and
// counts only when another word joins the line. With maxW at 0 or below nothing is broken. At
// least one span comes back, so a paragraph of blanks yields an empty line.
std::vector<Span> breakLines(const std::vector<std::uint32_t>& cps, const std::vector<double>& adv,
                             double maxW) {
    std::vector<Span> lines;
    const std::size_t n = cps.size();
    std::size_t lineStart = 0, lastWordEnd = 0, i = 0;
    double lineW = 0, pendingBlanks = 0;
    bool hasWord = false;
    while (i < n) {
        const std::size_t ws = i;
        double wordW = 0;
        while (i < n && !isBlank(cps[i])) wordW += adv[i++];
        const std::size_t we = i;
        double blanksW = 0;
        while (i < n && isBlank(cps[i])) blanksW += adv[i++];
        if (maxW > 0) {
            // With a limit of 100, a word of 40, a blank of 5 and a word of 60 make 105, so the
            // line ends after the first word and the blank belongs to neither line. The 1e-6 keeps
            // rounding errors from breaking a line that just fits.
            if (hasWord && lastWordEnd > lineStart && we > ws &&
                lineW + pendingBlanks + wordW > maxW + 1e-6) {
                lines.push_back({lineStart, lastWordEnd});
                lineStart = ws;
                lineW = pendingBlanks = 0;
                hasWord = false;
            }
            // The word stands first on its line here, so lineStart is where it begins. After the
            // cut only the last piece counts toward the line's width.
            if (!hasWord && wordW > maxW + 1e-6) {
                lineStart = cutWord(lineStart, we, adv, maxW, lines);
                wordW = 0;
                for (std::size_t k = lineStart; k < we; ++k) wordW += adv[k];
            }
        }
        lineW += pendingBlanks + wordW;
        pendingBlanks = blanksW;
        lastWordEnd = we;
        hasWord = true;
    }
    lines.push_back({lineStart, lastWordEnd});
    return lines;
}

// The part of one run that falls on one line. Its glyphs are copies, so renumbering their clusters
// leaves the run intact for the next line.
struct Segment {
    int level;
    std::uint32_t face;
    std::vector<ShapedGlyph> glyphs;
};

// The glyphs of one line in visual order: runs cut to the line, then reversed per level (rule L2).
std::vector<Segment> visualLine(const std::vector<Run>& runs, Span span) {
    std::vector<Segment> segs;
    // 1000 lies above any bidi level, so a line without right-to-left runs skips the reversal
    // loop.
    int maxLevel = 0, minOdd = 1000;
    for (const auto& r : runs) {
        if (r.end <= span.start || r.start >= span.end) continue;
        Segment s{r.level, r.face, {}};
        for (const auto& g : r.glyphs)
            if (g.cluster >= span.start && g.cluster < span.end) s.glyphs.push_back(g);
        maxLevel = std::max(maxLevel, r.level);
        if (r.level & 1) minOdd = std::min(minOdd, r.level);
        segs.push_back(std::move(s));
    }
    // Whole segments are reversed, not their glyphs, which HarfBuzz already gave in visual order.
    // For A B C D at levels 0 1 2 1, level 2 moves nothing and level 1 turns B C D round, giving A
    // D C B.
    for (int level = maxLevel; level >= minOdd; --level) {
        for (std::size_t i = 0; i < segs.size();) {
            if (segs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < segs.size() && segs[j].level >= level) ++j;
            std::reverse(segs.begin() + static_cast<long>(i), segs.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return segs;
}

struct Paragraph {
    std::size_t offset;  // first code point in the block
    std::vector<std::uint32_t> cps;
};

// Each break opens a new paragraph, so text ending in a break gets an empty last one.
std::vector<Paragraph> splitParagraphs(const std::u32string& text) {
    std::vector<Paragraph> paras(1, Paragraph{0, {}});
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!isBreak(c)) {
            paras.back().cps.push_back(c);
            continue;
        }
        // CR LF is one break. With it at indices 1 and 2, i moves to 2 and the next paragraph's
        // offset is 3, in step with the block's code points.
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        paras.push_back(Paragraph{i + 1, {}});
    }
    return paras;
}

// Stacks lines downwards into the layout. It holds references to the layout and format, which must
// outlive it, and add() has to be called in line order because _nextTop carries over.
class LineBuilder {
  public:
    LineBuilder(Layout& out, const TextFormat& f, const LayoutParams& p, std::uint32_t primary)
        : _out(out), _format(f), _scale(p.scale), _primary(primary) {}

    void add(const std::vector<Segment>& segs, std::size_t firstChar, std::size_t endChar) {
        auto& lib = FontLibrary::instance();
        Line line;
        line.firstGlyph = _out.glyphs.size();
        line.firstChar = firstChar;
        line.endChar = endChar;
        // Starting from the first font's metrics gives an empty line its height; a taller fallback
        // font can only enlarge the line.
        const LoadedFace* primary = lib.face(_primary);
        line.ascent = primary->ascentPx / _scale;
        line.descent = primary->descentPx / _scale;
        double pen = 0;
        for (const auto& s : segs) {
            const LoadedFace* face = lib.face(s.face);
            line.ascent = std::max(line.ascent, face->ascentPx / _scale);
            line.descent = std::max(line.descent, face->descentPx / _scale);
            for (const auto& g : s.glyphs) {
                _out.glyphs.push_back(PlacedGlyph{s.face, g.glyph, pen + g.dx, -g.dy, g.cluster});
                pen += g.advance;
            }
        }
        line.width = pen;
        line.glyphCount = _out.glyphs.size() - line.firstGlyph;
        line.top = _nextTop;
        line.baseline = line.top + line.ascent;
        // Leading counts between lines but not in textHeight: with ascent 10, descent 3 and
        // leading 2 the tops are 0 and 15, and two lines are 28 high.
        _nextTop = line.top + line.ascent + line.descent + _format.leading;
        _out.textWidth = std::max(_out.textWidth, line.width);
        _out.textHeight = line.top + line.ascent + line.descent;
        _out.lines.push_back(line);
    }

  private:
    Layout& _out;
    const TextFormat& _format;
    double _scale;
    std::uint32_t _primary;
    double _nextTop = 0;
};

void align(Layout& out, const TextFormat& f, const LayoutParams& p) {
    // This needs all lines added, because textWidth is final only then. In a width of 100 a line
    // of 60 gets x = 40 on the right and 20 centred; one of 120 gets -20 or -10.
    const double w = p.alignWidth > 0 ? p.alignWidth : out.textWidth;
    Align a = f.align;
    if (a == Align::Start) a = (f.bidiLevel & 1) ? Align::Right : Align::Left;
    for (auto& line : out.lines) {
        line.x = a == Align::Left ? 0 : a == Align::Right ? w - line.width : (w - line.width) / 2;
    }
}

}  // namespace

std::string fromUtf16(std::u16string_view utf16) {
    bool bad = false;
    std::string out = core::utf16ToUtf8(utf16, &bad);
    if (bad) core::log("TEXT ::: invalid UTF-16 replaced in \"" + out + "\"");
    return out;
}

// Empty text, or a chain without a single loaded font, gives a layout with no lines and zero
// height.
Layout layoutText(std::string_view utf8, const TextFormat& format, const LayoutParams& params) {
    Layout out;
    bool bad = false;
    const std::u32string text = decodeUtf8(utf8, bad);
    out.hadInvalidText = bad;
    if (bad) core::log("TEXT ::: invalid UTF-8 replaced in \"" + core::sanitizeUtf8(utf8) + "\"");
    if (text.empty()) return out;
    const double scale = params.scale > 0 ? params.scale : 1;
    const auto& chain = FontLibrary::instance().chain(format.font, format.size * scale);
    if (chain.empty()) return out;

    hb_buffer_t* buf = hb_buffer_create();
    LineBuilder builder(out, format, LayoutParams{params.wrapWidth, params.alignWidth, scale}, chain.front());
    const double maxW = format.wordWrap ? params.wrapWidth : 0;
    for (auto& para : splitParagraphs(text)) {
        if (para.cps.empty()) {
            builder.add({}, para.offset, para.offset);
            continue;
        }
        std::vector<double> adv(para.cps.size(), 0.0);
        // The paragraph is shaped once and lines are cut from the result, so widths are known
        // before breaking.
        const auto runs = itemize(para.cps, format.bidiLevel, chain, buf, scale, adv);
        for (const Span& span : breakLines(para.cps, adv, maxW)) {
            auto segs = visualLine(runs, span);
            // Clusters become block indices only now, because visualLine() matches them against a
            // span in paragraph indices.
            for (auto& s : segs)
                for (auto& g : s.glyphs) g.cluster += static_cast<std::uint32_t>(para.offset);
            builder.add(segs, para.offset + span.start, para.offset + span.end);
        }
    }
    hb_buffer_destroy(buf);
    align(out, format, params);
    return out;
}

}  // namespace eng::text
