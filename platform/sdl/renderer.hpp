// Draws a frame's draw list with an SDL_Renderer: the desktop window's and the screenshots'.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render.hpp"
#include "platform/sdl/atlas.hpp"
#include "platform/sdl/mapping.hpp"
#include "platform/sdl/shapes.hpp"
#include "platform/sdl/soft_quads.hpp"
#include "platform/sdl/texture.hpp"

namespace platform {

class Fonts;

// The last frame drawn, kept to tell whether the next one would look the same.
class LastFrame {
public:
    bool same(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h) const;
    void keep(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h);
    void forget() { valid_ = false; }

private:
    bool valid_ = false;
    rt::DrawList list_, overlay_;
    FrameView fv_{};
    int out_w_ = 0, out_h_ = 0;
};

class Renderer {
public:
    // soft_target: the surface a software renderer draws into; textured quads are then drawn
    // into it directly, which is many times faster than SDL's own path for them.
    // Sprites and fonts are looked up in `assets`, which must outlive the renderer.
    // for_window: the art is for a window's renderer (see SplitRaster), drawn there or made
    // ready for it.
    Renderer(SDL_Renderer* r, const rt::Assets& assets, SDL_Surface* soft_target = nullptr, bool for_window = false);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output (out_w x out_h pixels) and draws the app, then the overlay over it.
    void frame(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h);
    // The same, unless the frame would look exactly as the last one drawn: then nothing is
    // drawn and it returns false (there is nothing new to present).
    bool frame_if_changed(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h);
    // The output lost or changed what was drawn (exposed, resized, refocused): draw the next frame.
    void invalidate() { last_.forget(); }
    // Takes over the art `from` rasterised (it drew into a soft target, so it kept the pixels)
    // for an output of the size this one draws next: this renderer only uploads it.
    void adopt_art(Renderer& from) { atlases_.adopt(from.atlases_); }

    // Art held for drawing: sprite sheets (bytes of texture) and cached text lines.
    std::size_t sheet_bytes() const { return atlases_.bytes(); }
    std::size_t sheet_count() const { return atlases_.sheets(); }
    std::size_t text_count() const { return texts_.size(); }

private:
    struct TextTex {
        Texture tex;
        Surface pixels;  // kept for drawing in software
        int w = 0, h = 0;
        std::uint64_t used = 0;
    };

    void draw_list(const rt::DrawList& list, std::size_t from);
    // One function per command kind.
    void sprite(const rt::DrawList& list, const rt::DrawCmd& c);
    void sprite_stretched(const rt::DrawList& list, const rt::DrawCmd& c);
    void sprite_part(const rt::DrawList& list, const rt::DrawCmd& c);
    void rect(const rt::DrawList& list, const rt::DrawCmd& c);
    void line(const rt::DrawList& list, const rt::DrawCmd& c);
    void circle(const rt::DrawList& list, const rt::DrawCmd& c);
    void text(const rt::DrawList& list, const rt::DrawCmd& c);
    void particles(const rt::DrawList& list, const rt::DrawCmd& c);

    // The last command that paints the whole area opaquely: what comes before it is not seen.
    std::optional<std::size_t> last_cover(const rt::DrawList& list, double x0, double y0, double x1, double y1);
    Image image(rt::SpriteId s, float frame, double scale, double weight = 1);
    Image part(rt::SpriteId s, float frame, double l, double t, double r, double b, double xs, double ys);
    Image stretched_image(const rt::DrawCmd& c);  // what a sprite_stretched command draws
    // Text in output pixels, each line aligned on (x, y), rotated about it.
    void text_px(const std::string& s, bool bold, int px, rt::Colour col, float alpha, rt::HAlign ha, rt::VAlign va,
                 double x, double y, double sep_px, double wrap_px, double xs, double ys, double angle);
    TextTex* text_texture(bool bold, int px, const std::string& line);
    void release_unused();

    // Primitives in output pixels. The image spans anchor + (off + [0, size]) * scale, turned
    // about the anchor; only its part inside img's box is drawn.
    void image_ex(const Image& img, SDL_Colour col, double ax, double ay, double offx, double offy, double w, double h,
                  double xs, double ys, double angle);
    void quad(const Image& img, const SDL_FRect& src, const float (&xy)[8], SDL_Color col);
    // The part src (raster pixels) of a split image, its corners landing at xy (clockwise from
    // its top left), each pixel once.
    void split(const SplitRaster& s, const SDL_FRect& src, const float (&xy)[8], SDL_Color col, SDL_BlendMode blend);
    void set_clip(const SDL_Rect* r);
    // Queues soft_ for drawing in software when the image's pixels are at hand; false when they
    // are not.
    bool soft_draw(const Image& img, SoftMode mode);
    // What is queued in software lands before SDL draws anything more.
    void before_sdl() { canvas_.flush(); }
    void geometry(SDL_Texture* t);  // draws verts_ / idx_
    // Concentric ellipses (radius, opaque?), joined into bands; ky: vertical radius / horizontal.
    void ring_strip(double cx, double cy, double ky, const std::vector<std::pair<double, bool>>& rings, SDL_Colour col);
    void fill_rect_px(double x1, double y1, double x2, double y2, SDL_Color col);
    void set_blend(rt::Blend b);

    SDL_Renderer* r_;
    const rt::Assets& assets_;
    SDL_Surface* soft_target_;
    SoftCanvas canvas_;  // draws into soft_target_
    SDL_Rect clip_{};  // where drawing lands, output pixels
    Fonts* fonts_;
    Shapes shapes_;
    SpriteAtlases atlases_;
    Mapping m_;
    double ppu_ = 1;      // output pixels per screen unit of the list being drawn
    double app_ppu_ = 1;  // the same for the app's list, which the sheets are made for
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    bool snap_ = false;  // unturned images on whole pixels (the software renderer)
    std::unordered_map<std::string, TextTex> texts_;
    std::uint64_t frame_no_ = 0, drawn_no_ = 0;  // frames asked for, and the last one drawn
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<SoftQuad> soft_;
    std::vector<rt::SpriteId> drawn_;  // the sprites this frame draws
    bool released_ = false;  // art or text let go since the last check
    LastFrame last_;
};

}  // namespace platform
