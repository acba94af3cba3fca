// The app's two typefaces, opened with SDL_ttf at whatever pixel sizes are asked for.
// Needs no window: text can be measured headless.
#pragma once

#include <SDL_ttf.h>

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

    // bold or regular at `px` pixels; nullptr on failure.
    TTF_Font* font(bool bold, int px);
    int line_height(TTF_Font* f) const { return TTF_FontLineSkip(f); }
    int width(TTF_Font* f, std::string_view line) const;

    ~Fonts();

private:
    Fonts() = default;
    bool open_files();
    std::string path_[2];
    std::map<std::pair<bool, int>, TTF_Font*> open_;
};

// Splits a text into the lines it is drawn as: '#' breaks a line, and with wrap_px > 0 a line
// longer than that breaks at its last space that fits (a word wider than wrap_px stays whole).
std::vector<std::string> layout_lines(Fonts& fonts, TTF_Font* f, std::string_view text, double wrap_px);

}  // namespace platform
