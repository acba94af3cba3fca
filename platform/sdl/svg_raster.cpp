#include "platform/sdl/svg_raster.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kBandPixels = 256 * 1024;  // art above this many pixels is cut into bands
constexpr int kMaxBands = 8;

Surface from_text(const std::string& text, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    Surface s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(raw);
    return s;
}

// The root element's box: its width and height and the viewBox they show.
struct Root {
    std::size_t begin = 0, end = 0;  // of the root tag's attributes in the text
    std::string other;               // its attributes other than these
    double w = 0, h = 0, vx = 0, vy = 0, vw = 0, vh = 0;
};

bool find_root(const std::string& text, Root& r) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    r.begin = open + 4;
    r.end = text.find('>', r.begin);
    if (r.end == std::string::npos) return false;
    if (text[r.end - 1] == '/') return false;  // an empty image
    const std::string tag = text.substr(r.begin, r.end - r.begin);
    bool box = false;
    for (std::size_t i = 0; i < tag.size();) {
        // name = "value" (or 'value')
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size()) break;
        const std::size_t name0 = i;
        while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        const std::string name = tag.substr(name0, i - name0);
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (name.empty() || i >= tag.size() || tag[i] != '=') return false;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
        const std::size_t close = tag.find(tag[i], i + 1);
        if (close == std::string::npos) return false;
        const std::string value = tag.substr(i + 1, close - i - 1), whole = tag.substr(name0, close + 1 - name0);
        i = close + 1;
        // Sizes in other units than pixels are left to the one-pass path.
        auto number = [&](double& out) {
            char* rest = nullptr;
            out = std::strtod(value.c_str(), &rest);
            return rest && (*rest == 0 || std::string(rest) == "px");
        };
        if (name == "width") {
            if (!number(r.w)) return false;
        } else if (name == "height") {
            if (!number(r.h)) return false;
        } else if (name == "viewBox") {
            std::string v = value;
            std::replace(v.begin(), v.end(), ',', ' ');
            std::istringstream in(v);
            if (!(in >> r.vx >> r.vy >> r.vw >> r.vh)) return false;
            box = true;
        } else {
            r.other += ' ' + whole;
        }
    }
    if (r.w <= 0 || r.h <= 0) return false;
    if (!box) r.vx = 0, r.vy = 0, r.vw = r.w, r.vh = r.h;
    return r.vw > 0 && r.vh > 0;
}

// Rows [r0, r1) of the art drawn at `scale` pixels a unit: the same document showing only them.
std::string band_text(const std::string& text, const Root& r, double scale, int r0, int r1) {
    const double top = r0 / scale, height = (r1 - r0) / scale;  // units of width/height
    const double k = r.vh / r.h;                                  // viewBox units per unit
    char box[256];
    std::snprintf(box, sizeof box, " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", r.w, height, r.vx,
                  r.vy + top * k, r.vw, height * k);
    return text.substr(0, r.begin) + box + r.other + text.substr(r.end);
}

}  // namespace

Surface rasterise_svg(const std::filesystem::path& file, int w, int h, bool banded, int* bands_used) {
    if (bands_used) *bands_used = 1;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Root root;
#ifdef __EMSCRIPTEN__
    const int cores = 1;  // the browser build runs without threads
#else
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#endif
    const int bands = std::min({kMaxBands, cores, h / 64});
    if (!banded || static_cast<long>(w) * h < kBandPixels || bands < 2 || !find_root(text, root))
        return from_text(text, w, h);

    // One pass would draw at this scale, into this many pixels.
    const double scale = std::min(w / root.w, h / root.h);
    const int out_w = static_cast<int>(std::ceil(root.w * scale - 1e-3)), out_h = static_cast<int>(std::ceil(root.h * scale - 1e-3));
    Surface whole(SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!whole) return nullptr;
    std::vector<Surface> parts(static_cast<std::size_t>(bands));
    std::vector<std::thread> workers;
    auto rows = [&](int b) { return out_h * b / bands; };
    for (int b = 0; b < bands; ++b)
        workers.emplace_back([&, b] {
            parts[static_cast<std::size_t>(b)] = from_text(band_text(text, root, scale, rows(b), rows(b + 1)), w, rows(b + 1) - rows(b));
        });
    for (auto& t : workers) t.join();
    if (bands_used) *bands_used = bands;
    for (int b = 0; b < bands; ++b) {
        const Surface& p = parts[static_cast<std::size_t>(b)];
        if (!p) return from_text(text, w, h);
        SDL_SetSurfaceBlendMode(p.get(), SDL_BLENDMODE_NONE);
        SDL_Rect src{0, 0, std::min(p->w, out_w), std::min(p->h, rows(b + 1) - rows(b))};
        SDL_Rect dst{0, rows(b), src.w, src.h};
        SDL_BlitSurface(p.get(), &src, whole.get(), &dst);
    }
    return whole;
}

}  // namespace platform
