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
    // A BOM is kept for the save: what follows it (another BOM, say) must not become one.
    doc.bom_ = text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF";
    if (doc.bom_) text.remove_prefix(3);
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // One carriage return before the line feed is the line's ending, kept for the save;
        // any more belong to the line, so it saves as read however many it has.
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        Line line;
        line.crlf = !raw.empty() && raw.back() == '\r';
        if (line.crlf) raw.remove_suffix(1);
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
    // One line per key: a line feed inside a value would split it (a carriage return does
    // not, and survives quoting below).
    std::string value(raw_value);
    std::replace(value.begin(), value.end(), '\n', ' ');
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
    // New lines end like the line before them: a CRLF file stays CRLF.
    l.crlf = !lines_.empty() && lines_[(found ? insert_at : lines_.size()) - 1].crlf;
    if (!found) {
        Line h;
        h.crlf = l.crlf;
        h.is_header = true;
        h.section = std::string(section);
        h.raw.append(1, '[').append(section).append(1, ']');
        lines_.push_back(std::move(h));
        lines_.push_back(std::move(l));
        return;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(l));
}

std::vector<std::pair<std::string, std::string>> IniDoc::keys() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& l : lines_)
        if (!l.key.empty()) out.emplace_back(l.section, l.key);
    return out;
}

std::string IniDoc::serialise() const {
    std::string out;
    for (const auto& l : lines_) {
        if (!l.key.empty() && l.raw.empty()) {
            out += l.key;
            out += '=';
            // Quotes keep what parsing would otherwise take off: surrounding blanks, a final
            // carriage return, a pair of quotes around the value itself; and they keep a key
            // line of a key that opens with '[' from reading as a section header.
            const std::string& v = l.value;
            const bool quote = !v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t' ||
                                              v.back() == '\r' || (v.size() >= 2 && v.front() == '"' && v.back() == '"') ||
                                              (l.key.front() == '[' && v.back() == ']'));
            if (quote) out += '"';
            out += v;
            if (quote) out += '"';
        } else
            out += l.raw;
        out += l.crlf ? "\r\n" : "\n";
    }
    // Reading takes one BOM off the front: put one there when the file had it, or when the
    // text itself starts with those bytes (a rewritten first key that begins with them).
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bom_ || std::string_view(out).substr(0, 3) == bom) out.insert(0, bom);
    return out;
}

namespace {

// Where a save of `path` lands: through symbolic links to the file they name, so a link
// stays a link and its target gets the data. Only a regular file, or a missing one in an
// existing folder, is ever written through a link: a link to a device, a pipe or a folder
// (or a loop of links) is replaced itself, as a plain file would be, and its target never
// touched.
std::filesystem::path save_target(const std::filesystem::path& link) {
    std::filesystem::path path = link;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const auto st = std::filesystem::symlink_status(path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) return link;
        if (st.type() == std::filesystem::file_type::not_found)
            return hops > 0 && std::filesystem::is_directory(path.parent_path(), ec) ? path : link;
        if (st.type() == std::filesystem::file_type::regular) return path;
        if (st.type() != std::filesystem::file_type::symlink) return link;
        std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) return link;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return link;
}

constexpr std::string_view kTmpSuffix = ".tmp";

}  // namespace

bool write_file_atomic(const std::filesystem::path& link, std::string_view data) {
    const std::filesystem::path path = save_target(link);
    std::filesystem::path tmp = path;
    tmp += kTmpSuffix;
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

IniStore::IniStore(std::filesystem::path dir) : dir_(std::move(dir)) {
    // A save killed between writing its temporary file and renaming it leaves the file
    // behind; the store is made once a launch, so whatever is left now is stale.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 8 && name.ends_with(".ini.tmp") && e.is_regular_file(ec) && !e.is_symlink(ec))
            std::filesystem::remove(e.path(), ec);
    }
}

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
