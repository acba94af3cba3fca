// The app's two typefaces, opened with SDL_ttf at whatever pixel sizes are asked for.
// Needs no window: text can be measured headless.
#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Fonts {
public:
    // The process-wide instance; nullptr when SDL_ttf or the font files are missing.
    static Fonts* get();

    // bold or regular at `px` pixels; nullptr on failure. Valid until the next call of font()
    // or release_unused().
    TTF_Font* font(bool bold, int px);
    int line_height(TTF_Font* f) const { return TTF_FontLineSkip(f); }
    int width(TTF_Font* f, std::string_view line) const;

    // Each size open holds a face of its own and its shaping plans (about 200 KB), and the sizes
    // in use change with the screen. A size counts as used at the time last given to
    // set_clock; release_unused closes those not used since `now - idle`, except at `keep`.
    void set_clock(std::uint64_t now) { now_ = now; }
    bool release_unused(std::uint64_t now, std::uint64_t idle, std::uint64_t keep);  // true: some closed
    std::size_t open_sizes() const { return open_.size(); }

    ~Fonts();

private:
    Fonts() = default;
    bool open_files();
    struct Open {
        TTF_Font* font;
        std::uint64_t used;
    };
    std::string path_[2];
    std::map<std::pair<bool, int>, Open> open_;
    std::uint64_t now_ = 0;
};

// Splits a text into the lines it is drawn as: '#' breaks a line, and with wrap_px > 0 a line
// longer than that breaks at its last space that fits (a word wider than wrap_px stays whole).
std::vector<std::string> layout_lines(Fonts& fonts, TTF_Font* f, std::string_view text, double wrap_px);

}  // namespace platform
