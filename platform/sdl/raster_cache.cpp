/*
 * Keeps rasterised art in files named by label, requested size and a hash of the source bytes, and
 * answers later requests from them. Loading checks the header and the pixel hash and reports any
 * mismatch as a miss, upon which the wrappers at the end rasterise and store again. Storing copies
 * the pixels into a job that a single worker thread writes, after which the folder is trimmed to
 * its limit. One mutex guards the job queue, the flags and the rasters held in memory; file
 * reading and writing happen outside it.
 */
#include "platform/sdl/raster_cache.hpp"

#include "platform/sdl/svg_raster.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr char kMagic[8] = {'S', 'P', 'R', 'A', 'S', 'T', 'R', '1'};
// Bounds the request and also the sizes read from a header, so a damaged one cannot ask for more
// than 16384 x 16384 x 4 bytes, 1 GiB.
constexpr int kMaxSide = 16384;
constexpr int kBandPixels = 64 * 1024;  // a band streamed from an entry: 256 KB

// Written to disk as it lies in memory, 40 bytes in the machine's own byte order. Changing a field
// changes the file format, so kMagic must change with it for old entries to be refused.
struct Header {
    char magic[8];
    std::int32_t asked_w, asked_h;  // the request the raster answered
    std::int32_t w, h;              // the raster's own size (the art's shape kept)
    std::uint64_t art;              // hash of the art's bytes
    std::uint64_t pixels;           // hash of the pixel rows
};

// Four independent lanes, so that hashing a background's 8 MB costs about a millisecond. Bytes
// may come in pieces of any size: the hash is that of all of them back to back.
class Hash {
public:
    // Whole blocks are mixed at once and the rest waits in tail_. Pieces of 20 and 50 bytes: the
    // first is held, the second gives 12 to complete a block, then one block of 32, and 6 stay
    // held, just as 70 bytes in one piece would end.
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        total_ += n;
        if (held_ > 0) {
            const std::size_t take = std::min(n, kBlock - held_);
            std::memcpy(tail_ + held_, p, take);
            held_ += take, p += take, n -= take;
            if (held_ < kBlock) return;
            block(tail_);
            held_ = 0;
        }
        for (; n >= kBlock; p += kBlock, n -= kBlock) block(p);
        std::memcpy(tail_, p, n);
        held_ = n;
    }
    // Mixes the held bytes in without consuming them, so the state is left as it was. Starting
    // from the total makes the length part of the hash.
    std::uint64_t value() const {
        std::uint64_t h = total_;
        for (std::uint64_t l : lane_) h = (h ^ l) * kMul;
        for (std::size_t i = 0; i < held_; ++i) h = (h ^ tail_[i]) * 0x100000001B3ull;
        return h ^ (h >> 32);
    }

private:
    static constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    static constexpr std::size_t kBlock = 32;
    void block(const unsigned char* p) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t v;
            // Copied out because p may point anywhere in the caller's data, not only at multiples
            // of 8.
            std::memcpy(&v, p + 8 * k, 8);
            lane_[k] = (lane_[k] ^ v) * kMul;
            // Multiplying carries changes only towards the higher bits; the shift brings them back
            // down.
            lane_[k] ^= lane_[k] >> 29;
        }
    }
    std::uint64_t lane_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
    unsigned char tail_[kBlock] = {};
    std::size_t held_ = 0, total_ = 0;
};

std::uint64_t hash_bytes(const void* data, std::size_t n) {
    Hash h;
    h.add(data, n);
    return h.value();
}

RasterCache* g_cache = nullptr;

}  // namespace

RasterCache::RasterCache(std::filesystem::path dir, std::uintmax_t max_bytes)
    : dir_(std::move(dir)), max_bytes_(max_bytes) {}

// The flag is set under the mutex so that the worker cannot miss it between testing its condition
// and going to sleep. The worker empties the queue before it leaves, so the join can last as long
// as those writes.
RasterCache::~RasterCache() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Only the label is cut and cleaned ("a b.c" becomes "a_b_c"); size and hash follow it whole, as
// in "a_b_c-1920x1080-" and 16 hex digits. With an empty dir_ the result is still a usable key for
// held_.
std::filesystem::path RasterCache::entry(std::string_view name, std::uint64_t art_hash, int w, int h) const {
    std::string label;
    for (char c : name.substr(0, 64))
        label += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
    char tail[64];
    std::snprintf(tail, sizeof tail, "-%dx%d-%016llx.raster", w, h, static_cast<unsigned long long>(art_hash));
    return dir_ / (label + tail);
}

namespace {

struct FileClose {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// The entry open after its header, when that answers a w x h request for the art.
File open_entry(const std::filesystem::path& file, int w, int h, std::uint64_t art_hash, Header& hd) {
    File in(std::fopen(file.c_str(), "rb"));
    // On success hd is filled and the file stands at the first pixel row. Size and art are checked
    // here although the file name has them, so a renamed file is not believed.
    const bool ok = in && std::fread(&hd, sizeof hd, 1, in.get()) == 1 && std::memcmp(hd.magic, kMagic, sizeof kMagic) == 0 &&
                    hd.asked_w == w && hd.asked_h == h && hd.art == art_hash && hd.w >= 1 && hd.h >= 1 &&
                    hd.w <= kMaxSide && hd.h <= kMaxSide;
    return ok ? std::move(in) : nullptr;
}

void touch(const std::filesystem::path& file) {
    std::error_code ec;
    // trim() removes the oldest times first, so a hit saves the entry from going early. A failure
    // is ignored: it costs only the entry's place in that order.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);  // recently used
}

}  // namespace

Surface RasterCache::load(std::string_view name, std::string_view art, int w, int h) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return nullptr;
    const std::uint64_t art_hash = hash_bytes(art.data(), art.size());
    const std::filesystem::path file = entry(name, art_hash, w, h);
    bool holding = false;
    // A held raster is moved out, so it answers one load; the next one for the same entry goes to
    // disk.
    if (Surface s = take_held(file, holding)) return s;
    if (dir_.empty()) return nullptr;
    Header hd{};
    File in = open_entry(file, w, h, art_hash, hd);
    if (!in) return nullptr;
    // Sized by the header, not the request, since a raster that keeps the art's shape may be
    // smaller on one side.
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, hd.w, hd.h, 32, SDL_PIXELFORMAT_ARGB8888));
    // The rows of a 32-bit surface lie back to back, as in the file: one read.
    const std::size_t n = static_cast<std::size_t>(hd.w) * 4 * static_cast<std::size_t>(hd.h);
    bool ok = s && static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(hd.h) == n &&
              std::fread(s->pixels, 1, n, in.get()) == n;
    // Nothing may follow the pixels: a longer file is not what was written.
    ok = ok && std::fgetc(in.get()) == EOF && hash_bytes(s->pixels, n) == hd.pixels;
    if (!ok) return nullptr;
    touch(file);
    // Does nothing unless holding is on; then a second copy stays behind, separate from the one
    // returned.
    keep_held(file, *s);
    return s;
}

bool RasterCache::load_bands(std::string_view name, std::string_view art, int w, int h, const RowBand& band) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    const std::uint64_t art_hash = hash_bytes(art.data(), art.size());
    const std::filesystem::path file = entry(name, art_hash, w, h);
    bool holding = false;
    if (Surface s = take_held(file, holding))
        return s->w == w && s->h == h && s->pitch == w * 4 && band(static_cast<const Uint32*>(s->pixels), 0, h);
    // What is loaded while holding is kept whole for the next load.
    if (holding || dir_.empty()) return false;
    Header hd{};
    File in = open_entry(file, w, h, art_hash, hd);
    if (!in || hd.w != w || hd.h != h) return false;
    // For 1920 x 1080 this gives 34 rows a band: 31 full bands and a last one of 26.
    const int rows = std::max(1, std::min(h, kBandPixels / w));
    std::vector<Uint32> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(rows));
    Hash hash;
    for (int y = 0; y < h; y += rows) {
        const int n = std::min(rows, h - y);
        const std::size_t bytes = static_cast<std::size_t>(w) * 4 * static_cast<std::size_t>(n);
        if (std::fread(px.data(), 1, bytes, in.get()) != bytes) return false;
        hash.add(px.data(), bytes);
        if (!band(px.data(), y, n)) return false;
    }
    // The hash is complete only after the last band, so rows already handed over count for nothing
    // until this returns true.
    if (std::fgetc(in.get()) != EOF || hash.value() != hd.pixels) return false;
    touch(file);
    return true;
}

// The holding flag is read under the same lock as the map, so both describe one moment.
Surface RasterCache::take_held(const std::filesystem::path& file, bool& holding) {
    std::lock_guard lock(mutex_);
    holding = holding_;
    auto it = held_.find(file);
    if (it == held_.end()) return nullptr;
    Surface s = std::move(it->second);
    held_.erase(it);
    return s;
}

void RasterCache::keep_held(const std::filesystem::path& file, const SDL_Surface& raster) {
    std::lock_guard lock(mutex_);
    if (!holding_) return;
    // Duplicated because the caller keeps its own surface; SDL's parameter is not const, hence the
    // cast. If the copy fails, nothing is held and a load falls back to disk.
    if (Surface copy{SDL_DuplicateSurface(const_cast<SDL_Surface*>(&raster))}) held_[file] = std::move(copy);
}

void RasterCache::hold(bool on) {
    // Declared before the lock and so destroyed after it is released: the surfaces are freed
    // without keeping other threads waiting.
    std::map<std::filesystem::path, Surface> gone;
    std::lock_guard lock(mutex_);
    holding_ = on;
    if (!on) gone.swap(held_);
}

void RasterCache::store(std::string_view name, std::string_view art, int w, int h, const SDL_Surface& raster) {
    // Pixels are copied as 4 raw bytes each and loaded back as ARGB8888, so no other format may
    // enter.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || raster.format->format != SDL_PIXELFORMAT_ARGB8888) return;
    Header hd{};
    std::memcpy(hd.magic, kMagic, sizeof kMagic);
    hd.asked_w = w, hd.asked_h = h, hd.w = raster.w, hd.h = raster.h;
    hd.art = hash_bytes(art.data(), art.size());
    const std::size_t row = static_cast<std::size_t>(raster.w) * 4;
    Job job{entry(name, hd.art, w, h), {}};
    // Done before the check on dir_, so that holding works even when nothing is kept on disk.
    keep_held(job.file, raster);
    if (dir_.empty()) return;
    // Header and pixels share one buffer: 1920 x 1080 takes 40 + 7680 * 1080 = 8294440 bytes. As
    // it is a copy, the caller may change or free the raster once this returns.
    job.bytes.resize(sizeof hd + row * static_cast<std::size_t>(raster.h));
    // Copied row by row because a surface may pad its rows, while load() expects them back to
    // back.
    for (int y = 0; y < raster.h; ++y)
        std::memcpy(job.bytes.data() + sizeof hd + row * static_cast<std::size_t>(y),
                    static_cast<const Uint8*>(raster.pixels) + y * raster.pitch, row);
    // hd.pixels is still 0 here; write() fills it in.
    std::memcpy(job.bytes.data(), &hd, sizeof hd);
#ifdef __EMSCRIPTEN__  // no threads in the browser build
    write(job);
#else
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Started by the first store, and under the lock, so that two stores at once cannot start
        // two workers.
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
#endif
}

void RasterCache::flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the job being written has already left it, and busy_ stands
    // for that one.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RasterCache::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked during the write, so that loads and further stores do not wait for the disk.
        lock.unlock();
        write(job);
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void RasterCache::write(const Job& job) {
    // The pixel hash is taken here, off the thread that is waiting for the picture.
    Header hd;
    // Copied out and filled in here, as the job itself is const.
    std::memcpy(&hd, job.bytes.data(), sizeof hd);
    hd.pixels = hash_bytes(job.bytes.data() + sizeof hd, job.bytes.size() - sizeof hd);
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    static std::atomic<unsigned> serial{0};
    std::filesystem::path tmp = job.file;
    // Process id and serial together keep two writers of the same entry, in this process or
    // another, from sharing a temporary file.
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) return;
    bool ok = std::fwrite(&hd, sizeof hd, 1, out) == 1;
    const std::size_t n = job.bytes.size() - sizeof hd;
    ok = ok && std::fwrite(job.bytes.data() + sizeof hd, 1, n, out) == n;
    // fclose comes first in the expression so that the file is closed even after a failed write;
    // its own result counts because buffered data may fail to reach the disk only then.
    ok = std::fclose(out) == 0 && ok;
    if (ok) std::filesystem::rename(tmp, job.file, ec);
    // Reached with ok true when only the rename failed; either way no temporary file should stay
    // behind.
    if (!ok || ec) std::filesystem::remove(tmp, ec);
    trim();
}

// Every regular file in dir_ counts towards the limit and may be deleted, whatever its name, so
// the folder must belong to the cache alone.
void RasterCache::trim() {
    struct Entry {
        std::filesystem::file_time_type at;
        std::uintmax_t size;
        std::filesystem::path path;
    };
    std::vector<Entry> all;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        std::error_code e2;
        if (!e.is_regular_file(e2)) continue;
        Entry x{e.last_write_time(e2), e.file_size(e2), e.path()};
        if (e2) continue;
        total += x.size;
        all.push_back(std::move(x));
    }
    if (total <= max_bytes_) return;
    // Oldest first: with a limit of 200 and files of 90, 80 and 70 from old to new, the total of
    // 240 drops to 150 after the first and the loop stops.
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
    for (const Entry& e : all) {
        if (total <= max_bytes_) break;
        // Only a file really removed lowers the total; if one cannot be, the next oldest goes
        // instead.
        if (std::filesystem::remove(e.path, ec)) total -= e.size;
    }
}

// An unset variable and an empty one are treated alike. The empty path returned without a home
// makes a RasterCache that writes nothing.
std::filesystem::path user_cache_dir() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
#if defined(_WIN32)
    const std::string base = env("LOCALAPPDATA");
    return base.empty() ? std::filesystem::path() : std::filesystem::path(base) / "stillpoint" / "cache";
#elif defined(__APPLE__)
    const std::string home = env("HOME");
    return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / "Library" / "Caches" / "stillpoint";
#else
    // A relative XDG_CACHE_HOME is to be ignored.
    const std::string xdg = env("XDG_CACHE_HOME");
    if (!xdg.empty() && xdg[0] == '/') return std::filesystem::path(xdg) / "stillpoint";
    const std::string home = env("HOME");
    return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / ".cache" / "stillpoint";
#endif
}

// The pointer is not owned and not guarded: the cache must outlive its use here, and should be set
// while no other thread is rasterising.
void set_raster_cache(RasterCache* cache) { g_cache = cache; }
RasterCache* raster_cache() { return g_cache; }

namespace {

// The raster kept for the art under `prefix` and its file's name, else `make`'s, kept; `make`'s
// alone when there is no cache or the art cannot be read.
Surface load_or_make(const std::filesystem::path& file, const std::string& prefix, int w, int h,
                     const std::function<Surface()>& make) {
    std::ifstream in(file, std::ios::binary);
    if (!g_cache || !in) return make();
    // The whole file is read because its bytes are part of the key: edited art misses its old
    // entry and is made anew.
    const std::string art((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = prefix + file.stem().string();
    if (Surface s = g_cache->load(name, art, w, h)) return s;
    Surface s = make();
    // A null raster is not stored, so a failure is tried again next time.
    if (s) g_cache->store(name, art, w, h, *s);
    return s;
}

}  // namespace

Surface rasterise_svg_cached(const std::filesystem::path& file, int w, int h, bool banded) {
    auto make = [&] { return rasterise_svg(file, w, h, banded); };
    // Smaller rasters cost less to make than to read back.
    constexpr long kCachePixels = 64 * 1024;
    // 255 x 256 is made directly, 256 x 256 goes through the cache.
    if (static_cast<long>(w) * h < kCachePixels) return make();
    return load_or_make(file, "", w, h, make);
}

// Tries the kept forms from cheapest to hold to dearest: split, streamed in bands, whole; only
// then is the art rasterised. At most one of the result, `whole` and `streamed` is set, and none
// when rasterising fails.
std::unique_ptr<SplitRaster> split_svg_cached(const std::filesystem::path& file, int w, int h, Surface& whole,
                                              const RowBand& band, bool* streamed) {
    if (streamed) *streamed = false;
    auto split = [&](Surface s) {
        auto sp = s ? split_raster(*s) : nullptr;
        // The raster is passed on only when it did not split; otherwise it is freed here, as the
        // split form replaces it.
        if (!sp) whole = std::move(s);
        return sp;
    };
    std::ifstream in(file, std::ios::binary);
    if (!g_cache || !in) return split(rasterise_svg(file, w, h, true));
    const std::string art((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = file.stem().string();
    // Kept as three entries of their own, which stand for the art only all together; or, when
    // it does not split, kept whole.
    const std::string form = name + "-split" + std::to_string(SplitRaster::kForm);
    // All four are filed under the requested w x h, though the parts have sizes of their own.
    // kForm is in the names, so a new value of it leaves old entries unread.
    const std::string base = form + "-base", tiles = form + "-tiles", cells = form + "-cells", kept = form + "-whole";
    // The cells come first: without them the other two are not read at all.
    if (Surface c = g_cache->load(cells, art, w, h))
        if (auto sp = split_from(w, h, g_cache->load(base, art, w, h), g_cache->load(tiles, art, w, h), *c)) return sp;
    // Fails while holding is on, so that the load below takes the raster whole and a copy stays
    // held. After a failure partway, `band` may have seen rows though `streamed` stays false.
    if (band && g_cache->load_bands(kept, art, w, h, band)) {
        if (streamed) *streamed = true;
        return nullptr;
    }
    if (Surface s = g_cache->load(kept, art, w, h)) {
        whole = std::move(s);
        return nullptr;
    }
    auto sp = split(rasterise_svg(file, w, h, true));
    if (sp) {
        if (Surface c = split_cells(*sp)) {
            // The cells are queued last, after the parts they need, and load() looks for them
            // first. A split without a sheet simply has no tiles entry.
            g_cache->store(base, art, w, h, *sp->base_px);
            if (sp->sheet_px) g_cache->store(tiles, art, w, h, *sp->sheet_px);
            g_cache->store(cells, art, w, h, *c);
        }
    } else if (whole) {
        g_cache->store(kept, art, w, h, *whole);
    }
    return sp;
}

Surface piece_svg_cached(const std::filesystem::path& file, float l, float t, float r, float b, int w, int h,
                         const std::function<Surface()>& make) {
    // The region leads, so that a long name cut short never makes two regions one entry; the
    // x between its numbers survives the file name.
    char region[96];
    // The region 0, 0.25, 1, 0.5 gives "piece2-0x0.25x1x0.5-", which entry() turns into
    // "piece2-0x0_25x1x0_5-".
    std::snprintf(region, sizeof region, "piece2-%gx%gx%gx%g-", l, t, r, b);
    return load_or_make(file, region, w, h, make);
}

}  // namespace platform
