// A large raster held as a quarter-size base, drawn filtered, plus the tiles where the filtered
// base would differ visibly from the raster (a star, an edge), kept whole. A window's renderer
// keeps its large images this way: a sky of gradients and a few hundred stars takes about a sixth
// of the memory, and looks the same.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/sdl/texture.hpp"

namespace platform {

struct SplitRaster {
    static constexpr int kDown = 4;       // raster pixels along each side of a base pixel
    static constexpr int kTile = 16;      // tile side, raster pixels
    static constexpr int kSlot = kTile + 2;  // a tile with the raster's pixels one beyond each edge
    static constexpr int kTolerance = 3;  // largest difference of a channel, of 255, left to the base
    // Raised whenever the split made of a raster changes, so that parts kept on disk by an
    // earlier build are not read as this one's.
    static constexpr int kForm = 1;

    int w = 0, h = 0;        // the raster's size
    int cols = 0, rows = 0;  // its grid of tiles
    int base_w = 0, base_h = 0;
    bool opaque = false;  // every pixel of the raster is fully opaque
    int sheet_w = 0, sheet_h = 0;  // the tiles kept, side by side in slots
    Surface base_px, sheet_px;     // null once uploaded, unless kept for drawing in software
    Texture base, sheet;

    // Cells [c0, c1) of grid row `row`, drawn from the base.
    struct Run {
        int row, c0, c1;
    };
    std::vector<Run> runs;
    // Grid cell (col, row) drawn from the sheet, its pixels starting at (x, y) there.
    struct Tile {
        int col, row, x, y;
    };
    std::vector<Tile> tiles;

    std::size_t bytes() const {
        return 4 * (static_cast<std::size_t>(base_w) * static_cast<std::size_t>(base_h) +
                    static_cast<std::size_t>(sheet_w) * static_cast<std::size_t>(sheet_h));
    }
    // The raster pixels of grid cell (col, row): [x0, x1) x [y0, y1).
    SDL_Rect cell(int col, int row) const;
};

// The split form of an ARGB8888 raster, with its pixels (no textures yet); null when it would
// not hold less than half the raster's memory.
std::unique_ptr<SplitRaster> split_raster(const SDL_Surface& raster);

// The grid as a cols x rows surface, for keeping: a cell's pixel has bit 0 set when it is a
// tile, and every cell bit 1 when the raster is fully opaque.
Surface split_cells(const SplitRaster& s);
// The split form of a w x h raster again from its base, its tiles (null when there are none)
// and split_cells' surface; null when they do not fit together.
std::unique_ptr<SplitRaster> split_from(int w, int h, Surface base, Surface sheet, const SDL_Surface& cells);

// The base's value at raster pixel (x, y), channels as in ARGB8888: what filtering it over the
// raster's size gives, sampled at the pixel's centre.
Uint32 split_base_at(const SplitRaster& s, int x, int y);

// Makes the textures from the pixels; keep: the pixels stay too. False when they cannot be made.
bool upload_split(SDL_Renderer* r, SplitRaster& s, bool keep);

}  // namespace platform
