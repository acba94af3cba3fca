// Sprites rasterised for the output: one texture per sprite holding all of its sub-images side
// by side (so that a particle batch of mixed frames is one geometry call), at the size the
// sprite is drawn, and released once it has not been drawn for a while.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/shapes.hpp"
#include "platform/sdl/split_raster.hpp"
#include "platform/sdl/texture.hpp"
#include "runtime/assets.hpp"

namespace platform {

// What a sprite command draws from.
struct Image {
    SDL_Texture* tex = nullptr;
    SDL_FRect src{};  // the whole sub-image, texture pixels
    // The part of the sub-image that is not fully transparent, as fractions of it; what lies
    // outside is never drawn.
    float l = 0, t = 0, r = 1, b = 1;
    bool opaque = false;  // every pixel of the sub-image is fully opaque
    const SDL_Surface* pixels = nullptr;  // the texture's pixels, kept for drawing in software
    // Art held split (src is then the whole raster, tex its base); drawn whole or not at all.
    const SplitRaster* split = nullptr;
    // A part held by its ends: `ends` texture pixels at either end of src, each standing for
    // `end_frac` of the part's width, and between them two copies of the column that is
    // stretched over the rest.
    int ends = 0;
    float end_frac = 0;
};

// Of a cell of an ARGB8888 surface: for k = 0..7 the box of its pixels at least 2^k (of 255)
// opaque, in pixels from the cell's corner, inclusive (x1 < 0: there are none), and whether
// every pixel is fully opaque.
struct AlphaBoxes {
    static constexpr int kLevels = 8;
    int x0[kLevels], y0[kLevels], x1[kLevels], y1[kLevels];
    bool opaque = true;

    AlphaBoxes() = default;
    AlphaBoxes(int w, int h);  // of a w x h cell, before any of its rows
    void add_row(const Uint32* row, int w, int y);  // takes in row y, its w pixels
};
AlphaBoxes alpha_boxes(const SDL_Surface& s, const SDL_Rect& cell);

// Where a sheet's n sub-images of cell_w x cell_h lie, in rows of `cols`; each is followed across
// and down by a transparent gap, so that filtering never reads a neighbour.
struct SheetGrid {
    static constexpr int kPad = 2;
    int n = 1, cols = 1, cell_w = 1, cell_h = 1;
    int rows() const { return (n + cols - 1) / cols; }
    int w() const { return cols * (cell_w + kPad); }
    int h() const { return rows() * (cell_h + kPad); }
    SDL_Rect cell(int i) const { return {(i % cols) * (cell_w + kPad), (i / cols) * (cell_h + kPad), cell_w, cell_h}; }
    // What no sub-image covers: the gaps, and the cells of a last row left short.
    std::vector<SDL_Rect> gaps() const;
};

// Hands memory freed back to the system. glibc keeps freed blocks in its heaps otherwise, and a
// software GL keeps textures there.
void return_freed_memory();

class SpriteAtlases {
public:
    // keep_pixels: hold each sheet's pixels beside its texture, for drawing them in software.
    // split_large: hold large single images (an eighth of the output and more) split (see
    // SplitRaster), for a window.
    SpriteAtlases(SDL_Renderer* r, const rt::Assets& assets, Shapes& shapes, bool keep_pixels, bool split_large = false);

    // Starts a frame drawn at `ppu` output pixels per screen unit on an output of w x h pixels.
    void begin_frame(double ppu, int out_w, int out_h, std::uint64_t frame_no);
    // Sub-image `frame` (wrapping) of the sprite, sharp enough for drawing at `scale` times its
    // size. weight: how much of a pixel's opacity reaches the output at most (the draw's alpha,
    // times its brightest colour when added); its box leaves out what cannot be seen.
    Image image(rt::SpriteId s, float frame, double scale, double weight = 1);
    // The part [l, r] x [t, b] (sprite units) of sub-image `frame`, drawn at xs x ys times its
    // size: src is that part. A part smaller than the whole, or the whole stretched unevenly, is
    // rasterised by itself at its own scale on each axis, and an axis along which it does not
    // change is kept one pixel deep; the whole evenly scaled comes from the sprite's sheet.
    Image part(rt::SpriteId s, float frame, double l, double t, double r, double b, double xs, double ys);
    // At frame `now`: releases the art not drawn in the last `frames` frames, and beyond
    // `idle_bytes` of art not drawn in frame `keep` the least recently drawn, except what
    // frame `keep` drew; true when it let go of any.
    bool release_unused(std::uint64_t now, std::uint64_t frames, std::uint64_t keep, std::size_t idle_bytes);
    // Before a frame that draws these sprites and has art of them to make: the same, with this
    // frame in place of frame `keep`, so that one screen's art is not still held while the next
    // one's is made.
    bool make_room(const std::vector<rt::SpriteId>& drawn, std::size_t idle_bytes);

    // Takes over what `from` rasterised for the same art at the same scale, made into textures
    // here: art rasterised on another thread (from keeps its pixels) is only uploaded.
    void adopt(SpriteAtlases& from);

    std::size_t bytes() const;  // texture memory held, 4 bytes a pixel
    std::size_t sheets() const;

private:
    struct Sheet {
        Texture tex;
        Surface pixels;
        int w = 0, h = 0;
        int cell_w = 0, cell_h = 0, cols = 1;
        int level = 0;  // rasterised for ppu x kLevelScale^level
        std::uint64_t used = 0;
        struct Box {
            float l = 0, t = 0, r = 1, b = 1;
        };
        struct Cell {
            static constexpr int kLevels = 8;
            Box box[kLevels];  // [k]: the pixels at least 2^k (of 255) opaque
            bool opaque = false;
        };
        std::vector<Cell> cells;
        std::filesystem::path art;  // the first frame's file, to notice another registry's sprite
        // Held split: tex and pixels are then the whole raster only while kept for drawing in
        // software.
        std::unique_ptr<SplitRaster> split;
        SheetGrid grid() const;
        SDL_Rect cell(int frame) const;
        bool made() const { return tex || split; }
        std::size_t bytes() const;
    };
    Sheet build(rt::SpriteId s, int level) const;
    // Beyond idle_bytes of the art not in use (in_use(sprite index, frame last drawn)), the
    // least recently drawn.
    template <typename InUse>
    void release_idle(std::size_t idle_bytes, const InUse& in_use);
    double raster_limit() const;  // largest raster side

    // A part rasterised by itself: its pixels with a one-pixel margin of the art around them
    // (what filtering at its edges reads), or, along an axis where it does not change, three
    // copies of the same pixel.
    struct Piece {
        Texture tex;
        Surface pixels;
        int w = 0, h = 0;
        int frame = 0, lx = 0, ly = 0;  // rasterised for ppu x 2^(lx / 8) across, 2^(ly / 8) down
        int ends = 0;  // held by its ends (see Image)
        float end_frac = 0;
        float l = 0, t = 0, r = 0, b = 0;
        bool opaque = false;
        std::uint64_t used = 0;
        std::unique_ptr<SplitRaster> split;  // held split: then there is no texture
        bool made() const { return tex || split; }
        std::size_t bytes() const;
    };
    struct Pieces {
        std::vector<Piece> list;
        bool unable = false;  // the art cannot be rasterised in parts: its sheet serves
    };
    Piece build_piece(rt::SpriteId s, int frame, float l, float t, float r, float b, int lx, int ly, bool& ok) const;

    SDL_Renderer* r_;
    const rt::Assets& assets_;
    Shapes& shapes_;
    std::vector<Sheet> sheets_;  // by sprite id
    std::vector<Pieces> pieces_;  // by sprite id
    double ppu_ = 1, sheet_ppu_ = 0;  // this frame's, and the one the sheets were made for
    int out_w_ = 0, out_h_ = 0;
    int max_tex_w_ = 0, max_tex_h_ = 0;  // 0: no limit
    bool keep_pixels_, split_large_;
    std::uint64_t frame_no_ = 0;
};

}  // namespace platform
