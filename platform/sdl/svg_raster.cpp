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

// The same document showing only [x0, x0 + w) x [y0, y0 + h) of the art, in units of its width
// and height.
std::string region_text(const std::string& text, const Root& r, double x0, double y0, double w, double h) {
    const double kx = r.vw / r.w, ky = r.vh / r.h;  // viewBox units per unit
    char box[256];
    std::snprintf(box, sizeof box, " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", w, h,
                  r.vx + x0 * kx, r.vy + y0 * ky, w * kx, h * ky);
    return text.substr(0, r.begin) + box + r.other + text.substr(r.end);
}

// Rows [r0, r1) of the art drawn at `scale` pixels a unit.
std::string band_text(const std::string& text, const Root& r, double scale, int r0, int r1) {
    return region_text(text, r, 0, r0 / scale, r.w, (r1 - r0) / scale);
}

std::string read_text(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    return ok ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : std::string();
}

const Uint32* row_of(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
}

// The source pixels [a, b) (fractional ends) that make one target pixel, with their weights.
struct Span {
    int first = 0;
    std::vector<double> weight;
};
Span span(double a, double b, int limit) {
    Span s;
    s.first = std::max(0, static_cast<int>(std::floor(a)));
    for (int i = s.first; i < limit && i < b; ++i) s.weight.push_back(std::min<double>(i + 1, b) - std::max<double>(i, a));
    return s;
}

}  // namespace

Surface rasterise_svg(const std::filesystem::path& file, int w, int h, bool banded, int* bands_used) {
    if (bands_used) *bands_used = 1;
    bool ok = false;
    const std::string text = read_text(file, ok);
    if (!ok) return nullptr;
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

bool rasterise_svg_region(const std::filesystem::path& file, double x0, double y0, double x1, double y1, int w, int h,
                          int margin, const std::function<void(const Uint32*)>& row) {
    bool ok = false;
    const std::string text = read_text(file, ok);
    Root root;
    if (!ok || w < 1 || h < 1 || margin < 0 || x1 <= x0 || y1 <= y0 || !find_root(text, root)) return false;
    // Regions of art whose viewBox is not shaped like its size would be placed by its alignment.
    if (std::fabs(root.vw / root.w - root.vh / root.h) > 1e-6 * (root.vw / root.w)) return false;

    // Per axis: pixels a unit, fine pixels a pixel (1 on the axis drawn at the larger scale),
    // where the pixels start (margin included) and how many there are.
    struct Axis {
        double scale, k, start;
        int count;
    };
    const double sx = w / (x1 - x0), sy = h / (y1 - y0), s = std::max(sx, sy);
    const Axis ax{sx, s / sx, x0 - margin / sx, w + 2 * margin}, ay{sy, s / sy, y0 - margin / sy, h + 2 * margin};
    // Fine pixels line up with the region's two edges: art that ends there (a panel's border,
    // a fill up to the edge of the art) keeps its pixels whole. Between a tile's anchor and the
    // edges elsewhere in it, they may not.
    struct Cut {
        double start;  // units
        int fine;      // fine pixels
        double at;     // fine coordinate of the tile's first pixel
    };
    auto cut = [&](const Axis& a, int c0, int c1) {
        const int anchor = c0 <= margin ? std::min(margin, c1) : c1 >= a.count - margin ? a.count - margin : c0;
        const int before = static_cast<int>(std::ceil((anchor - c0) * a.k - 1e-6));
        const int fine = before + static_cast<int>(std::ceil((c1 - anchor) * a.k - 1e-6));
        return Cut{a.start + anchor / a.scale - before / s, fine, before - (anchor - c0) * a.k};
    };
    // Tiles of about kBandPixels fine pixels; along the reduced axis at least two, so that a
    // tile meets one edge at most.
    auto step = [&](const Axis& a, const Axis& other) {
        int n = std::max(1, static_cast<int>(kBandPixels / (other.count * other.k * a.k)));
        if (a.k > 1) n = std::min(n, (a.count + 1) / 2);
        return std::max(1, std::min(n, a.count));
    };
    const bool reduce_x = ax.k > 1;
    const int band = reduce_x ? std::max(1, std::min(ay.count, static_cast<int>(kBandPixels / (ax.count * ax.k)))) : step(ay, ax);
    const int across = reduce_x ? std::min(step(ax, ay), std::max(1, static_cast<int>(kBandPixels / (band * ax.k)))) : ax.count;
    std::vector<Uint32> out(static_cast<std::size_t>(ax.count) * static_cast<std::size_t>(band));
    for (int y0b = 0; y0b < ay.count; y0b += band) {
        const int y1b = std::min(ay.count, y0b + band);
        const Cut cy = cut(ay, y0b, y1b);
        for (int x0b = 0; x0b < ax.count; x0b += across) {
            const int x1b = std::min(ax.count, x0b + across);
            const Cut cx = cut(ax, x0b, x1b);
            Surface part = from_text(region_text(text, root, cx.start, cy.start, cx.fine / s, cy.fine / s), cx.fine, cy.fine);
            if (!part) return false;
            std::vector<Span> cols;
            for (int x = x0b; x < x1b; ++x)
                cols.push_back(span(cx.at + (x - x0b) * ax.k, cx.at + (x - x0b + 1) * ax.k, part->w));
            for (int y = y0b; y < y1b; ++y) {
                const Span rs = span(cy.at + (y - y0b) * ay.k, cy.at + (y - y0b + 1) * ay.k, part->h);
                for (int x = x0b; x < x1b; ++x) {
                    // Colours weighed by their opacity; where nothing is opaque, the colour the
                    // rasteriser spread into the clear pixels, so that filtering shows no dark fringe.
                    const Span& cs = cols[static_cast<std::size_t>(x - x0b)];
                    double a = 0, r = 0, g = 0, b = 0, all = 0, pr = 0, pg = 0, pb = 0;
                    for (std::size_t j = 0; j < rs.weight.size(); ++j) {
                        const Uint32* p = row_of(part.get(), rs.first + static_cast<int>(j)) + cs.first;
                        for (std::size_t i = 0; i < cs.weight.size(); ++i) {
                            const Uint32 v = p[i];
                            const double wt = rs.weight[j] * cs.weight[i], al = wt * (v >> 24);
                            a += al, all += wt;
                            r += al * ((v >> 16) & 255), g += al * ((v >> 8) & 255), b += al * (v & 255);
                            pr += wt * ((v >> 16) & 255), pg += wt * ((v >> 8) & 255), pb += wt * (v & 255);
                        }
                    }
                    auto byte = [](double v) { return static_cast<Uint32>(std::clamp(std::lround(v), 0L, 255L)); };
                    Uint32 px = 0;
                    if (a > 0) px = byte(a / all) << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a);
                    else if (all > 0) px = byte(pr / all) << 16 | byte(pg / all) << 8 | byte(pb / all);
                    out[static_cast<std::size_t>(y - y0b) * static_cast<std::size_t>(ax.count) + static_cast<std::size_t>(x)] = px;
                }
            }
        }
        for (int y = y0b; y < y1b; ++y) row(&out[static_cast<std::size_t>(y - y0b) * static_cast<std::size_t>(ax.count)]);
    }
    return true;
}

}  // namespace platform
