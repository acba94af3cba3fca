// Draws a frame's draw list with an SDL_Renderer: the desktop window's and the screenshots'.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render.hpp"
#include "platform/sdl/mapping.hpp"

namespace platform {

class Fonts;

class Renderer {
public:
    // Sprites and fonts are looked up in `assets`, which must outlive the renderer.
    Renderer(SDL_Renderer* r, const rt::Assets& assets);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output (out_w x out_h pixels) and draws the app, then the simulated ads over it.
    void frame(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h);

private:
    // One sprite's sub-images, side by side in one texture so that a particle batch of
    // mixed frames is a single geometry call.
    struct Atlas {
        SDL_Texture* tex = nullptr;
        int cell_w = 0, cell_h = 0, cols = 1;
        int level = 0;  // rasterised for (pixels per unit) x 2^level
        SDL_Rect cell(int frame) const;
    };
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t used = 0;
    };
    struct Image {  // what a sprite command draws from
        SDL_Texture* tex;
        SDL_FRect src;  // texture pixels
    };

    void draw_cmd(const rt::DrawList& list, const rt::DrawCmd& c);
    Image sprite_image(rt::SpriteId s, float frame, double scale_needed);
    Atlas build_atlas(rt::SpriteId s, int level);
    void draw_text(const rt::DrawList& list, const rt::DrawCmd& c);
    // Text in output pixels, each line aligned on (x, y), rotated about it.
    void text_px(const std::string& s, bool bold, int px, rt::Colour col, float alpha, rt::HAlign ha, rt::VAlign va,
                 double x, double y, double sep_px, double wrap_px, double xs, double ys, double angle);
    TextTex* text_texture(bool bold, int px, const std::string& line);
    void draw_ads(const FrameView& fv);

    // Primitives in output pixels.
    void copy_ex(SDL_Texture* t, const SDL_FRect& src, double ax, double ay, double offx, double offy, double w,
                 double h, double xs, double ys, double angle);
    void quad(SDL_Texture* t, const SDL_FRect& src, const float (&xy)[8], SDL_Color col);
    // Draws verts_ / idx_.
    void geometry(SDL_Texture* t);
    // Concentric ellipses (radius, opaque?), joined into bands; ky: vertical radius / horizontal.
    void ring_strip(double cx, double cy, double ky, const std::vector<std::pair<double, bool>>& rings, SDL_Colour col);
    void fill_rect_px(double x1, double y1, double x2, double y2, SDL_Color col);
    void set_blend(rt::Blend b);

    SDL_Renderer* r_;
    const rt::Assets& assets_;
    Fonts* fonts_;
    Mapping m_;
    double ppu_ = 1;  // output pixels per screen unit of the current frame
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    std::vector<Atlas> atlases_;  // by sprite id
    double atlas_ppu_ = 0;        // the ppu the atlases were made for
    int max_tex_w_ = 0, max_tex_h_ = 0;  // 0: no limit
    bool snap_ = false;  // unturned images on whole pixels (the software renderer)
    std::array<SDL_Texture*, 5> shapes_{};
    SDL_Texture* placeholder_ = nullptr;
    std::unordered_map<std::string, TextTex> texts_;
    std::uint64_t frame_no_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

}  // namespace platform
