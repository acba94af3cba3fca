// Large art rasters kept on disk between runs: a start at a window size seen before reads its
// backgrounds back instead of rasterising them again, which was most of the wait for the first
// picture. An entry is keyed by the art's bytes and the size asked for; one that does not read
// back whole and unchanged is ignored, and replaced by the next raster made.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/sdl/split_raster.hpp"
#include "platform/sdl/texture.hpp"

namespace platform {

// Rows [y, y + n) of a raster, back to back; false stops the raster coming.
using RowBand = std::function<bool(const Uint32* rows, int y, int n)>;

class RasterCache {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 192u << 20;

    // Entries live in `dir` (made when first written; empty: none are kept on disk); beyond
    // max_bytes the least recently used go.
    explicit RasterCache(std::filesystem::path dir, std::uintmax_t max_bytes = kDefaultMaxBytes);
    ~RasterCache();  // finishes the writes still queued
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // The raster that `art` (the file's bytes; `name` only labels the entry) was stored with
    // for a w x h request, ARGB8888; null when there is none or it is damaged.
    Surface load(std::string_view name, std::string_view art, int w, int h);
    // The same, when it is exactly w x h, handed to `band` a few rows at a time, so that no copy
    // of all of it is held; false when there is none, it is another size, `band` stopped, or the
    // entry turned out damaged after `band` had seen some of it.
    bool load_bands(std::string_view name, std::string_view art, int w, int h, const RowBand& band);
    // Keeps a copy of the raster; it is written on a worker thread, into a temporary file
    // renamed into place, so that a reader never sees half an entry.
    void store(std::string_view name, std::string_view art, int w, int h, const SDL_Surface& raster);
    // Waits until every stored raster is on disk (or has failed to get there).
    void flush();
    // While holding, each raster loaded or stored is also kept in memory, and the next load of
    // it is answered from there: art made ready on one thread for drawing on another. Ending
    // the hold lets go of what is left.
    void hold(bool on);

    const std::filesystem::path& dir() const { return dir_; }

private:
    struct Job {
        std::filesystem::path file;
        std::string bytes;
    };
    std::filesystem::path entry(std::string_view name, std::uint64_t art_hash, int w, int h) const;
    void write(const Job& job);
    void keep_held(const std::filesystem::path& file, const SDL_Surface& raster);
    // The raster held for the entry, taken; `holding` says whether holding is on.
    Surface take_held(const std::filesystem::path& file, bool& holding);
    void trim();
    void run();

    std::filesystem::path dir_;
    std::uintmax_t max_bytes_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, stop_ = false, holding_ = false;
    std::map<std::filesystem::path, Surface> held_;
    std::thread worker_;
};

// The per-user folder for such caches: $XDG_CACHE_HOME/stillpoint, else ~/.cache/stillpoint
// (the platform's own cache folder on macOS and Windows); empty when there is no home.
std::filesystem::path user_cache_dir();

// The cache that large SVG rasters go through; none (the default, and headless) keeps nothing.
void set_raster_cache(RasterCache* cache);
RasterCache* raster_cache();

// rasterise_svg (svg_raster.hpp), through the raster cache when one is set and the raster is
// large enough to be worth keeping.
Surface rasterise_svg_cached(const std::filesystem::path& file, int w, int h, bool banded);

// The split form (split_raster.hpp) of the art's w x h raster, read back when it was kept, else
// made and kept; null when it is not worth splitting. `whole` is then the raster, unless the
// cache kept it and, with `band` given, handed it there instead (`streamed` says so).
std::unique_ptr<SplitRaster> split_svg_cached(const std::filesystem::path& file, int w, int h, Surface& whole,
                                              const RowBand& band = {}, bool* streamed = nullptr);

// A piece of the art (its region [l, r] x [t, b] made for w x h, of any size itself) read back
// when it was kept, else `make`'s, kept; null when `make` fails.
Surface piece_svg_cached(const std::filesystem::path& file, float l, float t, float r, float b, int w, int h,
                         const std::function<Surface()>& make);

}  // namespace platform
