#include "runtime/ini_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/core.hpp"

namespace rt {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

IniDoc IniDoc::parse(std::string_view text) {
    IniDoc doc;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        start = end + 1;
        Line line;
        line.raw = std::string(raw);
        std::string_view t = trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = std::string(trim(t.substr(1, t.size() - 2)));
            line.is_header = true;
            line.section = section;
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            std::size_t eq = t.find('=');
            if (eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
                line.key = std::string(trim(t.substr(0, eq)));
                std::string_view v = trim(t.substr(eq + 1));
                if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
                line.value = std::string(v);
            }
            line.section = section;
        } else {
            line.section = section;
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::optional<std::string> IniDoc::get(std::string_view section, std::string_view key) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (!it->key.empty() && it->section == section && it->key == key) return it->value;
    return std::nullopt;
}

void IniDoc::set(std::string_view section, std::string_view key, std::string_view raw_value) {
    // One line per key: a line break inside a value would split it.
    std::string value(raw_value);
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // Change the last occurrence (the one reads see) and drop earlier duplicates, in one pass:
    // a file may repeat a key many thousand times.
    auto is_key = [&](const Line& l) { return !l.key.empty() && l.section == section && l.key == key; };
    auto last = std::find_if(lines_.rbegin(), lines_.rend(), is_key);
    if (last != lines_.rend()) {
        last->value = std::string(value);
        last->raw.clear();
        const Line* keep = &*last;
        std::size_t out = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (&lines_[i] != keep && is_key(lines_[i])) continue;
            if (out != i) lines_[out] = std::move(lines_[i]);
            ++out;
        }
        lines_.resize(out);
        return;
    }
    // Append to the last block of the section, or open a new section at the end.
    std::size_t insert_at = lines_.size();
    bool found = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].section == section && (lines_[i].is_header || !lines_[i].key.empty())) {
            insert_at = i + 1;
            found = true;
        }
    }
    Line l;
    l.section = std::string(section);
    l.key = std::string(key);
    l.value = std::string(value);
    if (!found) {
        Line h;
        h.is_header = true;
        h.section = std::string(section);
        h.raw.append(1, '[').append(section).append(1, ']');
        lines_.push_back(std::move(h));
        lines_.push_back(std::move(l));
        return;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(l));
}

std::string IniDoc::serialise() const {
    std::string out;
    for (const auto& l : lines_) {
        if (!l.key.empty() && l.raw.empty()) {
            out += l.key;
            out += '=';
            // Quotes keep surrounding blanks, which parsing would otherwise trim.
            const bool padded = !l.value.empty() && (l.value.front() == ' ' || l.value.front() == '\t' ||
                                                      l.value.back() == ' ' || l.value.back() == '\t');
            if (padded) out += '"';
            out += l.value;
            if (padded) out += '"';
        } else
            out += l.raw;
        out += '\n';
    }
    return out;
}

bool write_file_atomic(const std::filesystem::path& path, std::string_view data) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

IniStore::IniStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

void IniStore::open(std::string_view file) {
    if (open_) close();
    file_ = std::string(file);
    open_ = true;
    dirty_ = false;
    // POSIX reads: a stream would throw on a folder or a read error. A missing file, or one
    // that is not a regular file (a folder, a pipe, a device), reads as empty. A file that is
    // there but cannot be read whole also reads as empty, and is never saved over: the values
    // in it would be lost.
    std::string text;
    readable_ = true;
    int fd = ::open((dir_ / file_).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        readable_ = errno == ENOENT || errno == ENOTDIR;
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && st.st_size > kMaxFileSize)) {
            readable_ = false;
        } else if (S_ISREG(st.st_mode)) {
            char buf[65536];
            for (;;) {
                ssize_t n = ::read(fd, buf, sizeof buf);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 || static_cast<long long>(text.size()) > kMaxFileSize) readable_ = false;
                if (n <= 0 || !readable_) break;
                text.append(buf, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
    }
    if (!readable_) text.clear();
    doc_ = IniDoc::parse(text);
}

double IniStore::read_real(std::string_view section, std::string_view key, double def) const {
    auto v = doc_.get(section, key);
    if (!v || v->empty()) return def;
    const std::string& s = *v;
    double out = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') ++b;
    auto r = real_from_chars(b, e, out);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(out)) return def;
    return out;
}

std::string IniStore::read_string(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = doc_.get(section, key);
    return v ? *v : std::string(def);
}

void IniStore::write_real(std::string_view section, std::string_view key, double v) {
    write_string(section, key, num_exact(v));
}

void IniStore::write_string(std::string_view section, std::string_view key, std::string_view v) {
    if (doc_.get(section, key) == std::optional<std::string>(std::string(v))) return;
    doc_.set(section, key, v);
    dirty_ = true;
}

bool IniStore::close() {
    bool ok = true;
    if (open_ && dirty_ && !readable_) {
        ok = false;
        std::fprintf(stderr, "stillpoint: could not save %s: it could not be read\n", file_.c_str());
    } else if (open_ && dirty_) {
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        ok = write_file_atomic(dir_ / file_, doc_.serialise());
        if (!ok) std::fprintf(stderr, "stillpoint: could not save %s\n", file_.c_str());
    }
    open_ = false;
    dirty_ = false;
    return ok;
}

}  // namespace rt
