// INI files in the per-user data folder. One file open at a time: open, read/write, close.
// Parsing tolerates CRLF, a BOM, spaces around '=', comments (; or #), unknown and duplicate
// keys (the last wins) and garbage lines. Writing keeps every line it does not change, and
// gives back what was written: values that parsing would trim or unquote are quoted.
// close() saves atomically (temporary file, flush, fsync, rename) when something changed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// A parsed INI document that round-trips the lines it does not touch.
class IniDoc {
public:
    static IniDoc parse(std::string_view text);
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    std::string serialise() const;
    // Section and key of every key line, in file order, duplicates included.
    std::vector<std::pair<std::string, std::string>> keys() const;

private:
    struct Line {
        std::string raw;      // as read (without line ending), for lines that are not key lines
        std::string section;  // section the line belongs to
        std::string key;      // non-empty for key lines
        std::string value;
        bool is_header = false;
        bool crlf = false;  // ended in CR LF
    };
    std::vector<Line> lines_;
    bool bom_ = false;
};

class IniStore {
public:
    // Far above any file the app writes; a larger one is treated as unreadable.
    static constexpr long long kMaxFileSize = 64ll << 20;

    explicit IniStore(std::filesystem::path dir);
    const std::filesystem::path& dir() const { return dir_; }

    void open(std::string_view file);
    // A missing key, or a value that is not a finite number, gives the default.
    double read_real(std::string_view section, std::string_view key, double def) const;
    std::string read_string(std::string_view section, std::string_view key, std::string_view def) const;
    void write_real(std::string_view section, std::string_view key, double v);
    void write_string(std::string_view section, std::string_view key, std::string_view v);
    // Returns false (and keeps the old file) when the save failed, or when the file was there
    // but could not be read: saving would replace what it holds.
    bool close();
    bool is_open() const { return open_; }

private:
    std::filesystem::path dir_;
    std::string file_;
    IniDoc doc_;
    bool open_ = false, dirty_ = false, readable_ = true;
};

// Writes data to path atomically: either the old file or the new one survives any crash.
bool write_file_atomic(const std::filesystem::path& path, std::string_view data);

}  // namespace rt
