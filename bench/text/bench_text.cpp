// Layout and first draw of a 3-line paragraph with an empty glyph atlas, and of the same paragraph in a new
// block once its glyphs are cached. Prints per-case medians; the last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/text.hpp"

using namespace eng;

namespace {

// Takes the samples by value, so the sort leaves the caller's vector alone. An even count gives
// the upper of the two middle values, and v must not be empty, since v[0] is read even then.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times one block from construction to the end of its draw, in milliseconds. The clock is read
// again before the block is destroyed, so its teardown is not counted.
double drawOnce(const std::string& s, const text::TextFormat& f, double width, render::Renderer& r) {
    const auto t0 = std::chrono::steady_clock::now();
    text::TextBlock block;
    block.setFormat(f);
    block.setWidth(width);
    block.setText(s);
    block.draw(r, core::Matrix{});
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main() {
    struct Case {
        const char* name;
        std::string font;
        int bidi;
        double width;  // design units: 3 lines at size 18
        std::string text;
    } cases[] = {
        {"en", "Another Typewriter", 0, 560,
         "The old clock struck twelve times. Nobody came to the door, so I opened it myself and stepped "
         "out into the rain, where the street was empty."},
        {"fa", "IRANYekanFN Regular", 1, 300,
         "ساعت دوازده بار زد. کسی به در نیامد، پس خودم آن را باز کردم و به زیر باران رفتم، جایی که خیابان "
         "خالی بود."},
    };
    render::NullRenderer renderer;
    std::vector<double> allFirst, allCached;
    for (const auto& c : cases) {
        text::TextFormat f;
        f.font = c.font;
        f.size = 18;
        f.bidiLevel = c.bidi;
        std::vector<double> first, cached;
        drawOnce(c.text, f, c.width, renderer);  // loads the font files
        text::TextBlock probe;
        probe.setFormat(f);
        probe.setWidth(c.width);
        probe.setText(c.text);
        // Lays the text out once outside the timed runs, just to print the line count.
        const auto lines = probe.layout().lines.size();
        for (int i = 0; i < 41; ++i) {
            // Emptying the atlas makes the next draw a first one; the draw after it finds the
            // glyphs that one left. With 41 samples the median is the 21st smallest.
            text::GlyphAtlas::shared(1).clear();
            first.push_back(drawOnce(c.text, f, c.width, renderer));
            cached.push_back(drawOnce(c.text, f, c.width, renderer));
        }
        std::printf("text %s (%zu lines): first_ms=%.3f cached_ms=%.3f\n", c.name, lines, median(first),
                    median(cached));
        // The summary is the median of both cases pooled, 2 x 41 = 82 samples, not a mean of the
        // two printed medians.
        allFirst.insert(allFirst.end(), first.begin(), first.end());
        allCached.insert(allCached.end(), cached.begin(), cached.end());
    }
    std::printf("text paragraph: first_ms=%.3f cached_ms=%.3f\n", median(allFirst), median(allCached));
    return 0;
}
