// IniStore: tolerant parsing, round trips, failed saves and crash safety of the atomic save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/ini_store.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

using support::TempDir;

// Exercises the INI layer at three levels: rt::IniDoc on text alone, rt::IniStore on files in a
// fresh TempDir, and rt::write_file_atomic from a child process that gets killed. The usual path
// through a store is open, read with a default, write, then close, whose result tells whether the
// save worked; after that the bytes on disk are checked or the file is opened again. In the parse
// table a null want stands for a key that must be absent, which is not the same as an empty value.
// The kill test relies on body, version_text and check_version to recognise a complete version
// from its text alone.
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    const char* want;  // nullptr: absent
};

}  // namespace

TEST(IniParse, ToleratesWhatHandEditedAndForeignFilesContain) {
    // The binary case passes its length explicitly because the text holds a NUL byte, where
    // construction from a plain C string would stop. Its 20 bytes are 19 written ones and the
    // literal's own closing NUL.
    const ReadCase cases[] = {
        {"plain", "[data]\nvol=0.5\n", "data", "vol", "0.5"},
        {"crlf", "[data]\r\nvol=0.5\r\nmute=1\r\n", "data", "mute", "1"},
        {"bom", "\xEF\xBB\xBF[data]\nvol=0.5\n", "data", "vol", "0.5"},
        {"spaces", "  [ data ]  \n  vol   =   0.5  \t\n", "data", "vol", "0.5"},
        {"duplicate keys: the last wins", "[data]\nvol=1\nvol=2\n[other]\n[data]\nvol=3\n", "data", "vol", "3"},
        {"garbage lines", "[data]\n%%%\nnot a pair\n=orphan\n[broken\nvol=7\n", "data", "vol", "7"},
        {"comments", "; vol=1\n[data]\n# vol=2\nvol=3\n", "data", "vol", "3"},
        {"quoted", "[data]\nname=\" two words \"\n", "data", "name", " two words "},
        {"key outside any section", "vol=1\n[data]\n", "", "vol", "1"},
        {"same key in another section", "[a]\nvol=1\n[b]\nvol=2\n", "a", "vol", "1"},
        {"missing key", "[data]\nvolume=1\n", "data", "vol", nullptr},
        {"no final newline", "[data]\nvol=9", "data", "vol", "9"},
        {"binary noise", std::string("[data]\n\0\xff\xfe=\x01\nvol=4\n", 20), "data", "vol", "4"},
        {"empty", "", "data", "vol", nullptr},
    };
    for (const auto& c : cases) {
        auto got = rt::IniDoc::parse(c.text).get(c.section, c.key);
        if (c.want) {
            // This has to stop the test on failure, because the next line dereferences the
            // optional.
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, c.want) << c.name;
        } else {
            EXPECT_FALSE(got.has_value()) << c.name;
        }
    }
}

TEST(IniStore, ReadRealFallsBackToTheDefaultForAnythingButAFiniteNumber) {
    TempDir dir;
    dir.write("n.ini", "[n]\na=12\nb=-0.25\nc=1e3\nd=+4\ne=abc\nf=\ng=12abc\nh=nan\ni=inf\nj=0x10\n");
    rt::IniStore store(dir.path());
    store.open("n.ini");
    // The default of -1 equals none of the stored numbers, so a result of -1 can only be the
    // fallback. A number must fill the whole value: 12abc gives -1 rather than its leading 12, and
    // 0x10 is not taken as 16.
    const std::pair<const char*, double> cases[] = {{"a", 12}, {"b", -0.25}, {"c", 1000}, {"d", 4},  {"e", -1},
                                                    {"f", -1}, {"g", -1},    {"h", -1},   {"i", -1}, {"j", -1},
                                                    {"missing", -1}};
    for (auto [key, want] : cases) EXPECT_EQ(store.read_real("n", key, -1), want) << key;
    // A value that fails as a number is still there as text, and the string default is reserved
    // for a key that is missing.
    EXPECT_EQ(store.read_string("n", "e", "x"), "abc");
    EXPECT_EQ(store.read_string("n", "missing", "x"), "x");
    store.close();
}

TEST(IniStore, SaveKeepsUntouchedLinesAndReadsBackExactly) {
    TempDir dir;
    dir.write("d.ini", "; kept comment\r\n[data]\r\nvol = 0.5\r\nunknown=keep me\r\nvol=0.6\r\n[rate]\r\nshow=1\r\n");
    rt::IniStore store(dir.path());
    store.open("d.ini");
    // Both vol lines are in the file, and the later one counts, so the read gives 0.6 and not 0.5.
    EXPECT_EQ(store.read_real("data", "vol", 0), 0.6);
    // The sum is the double 0.30000000000000004, which needs 17 significant digits; a writer that
    // rounded to fewer would read back as 0.3.
    store.write_real("data", "vol", 0.1 + 0.2);  // not a short decimal: must read back the same
    store.write_real("rate", "count", 3);
    // Written bare, these outer spaces would be trimmed by the next parse, so the save has to
    // protect them.
    store.write_string("new", "name", "  padded  ");
    // A raw line break would split the value into two lines and leave a stray b behind, so the
    // store must not write it as it is.
    store.write_string("new", "line", "a\nb");
    ASSERT_TRUE(store.close());

    const std::string text = dir.read("d.ini");
    EXPECT_NE(text.find("; kept comment"), std::string::npos);
    EXPECT_NE(text.find("unknown=keep me"), std::string::npos);
    EXPECT_EQ(text.find("vol = 0.5"), std::string::npos);  // the duplicate that reads never saw is gone
    // A CRLF file stays CRLF, new lines included.
    EXPECT_EQ(text.find("count=3\r\n"), text.find("[rate]") + std::string("[rate]\r\nshow=1\r\n").size());

    store.open("d.ini");
    EXPECT_EQ(store.read_real("data", "vol", 0), 0.1 + 0.2);
    EXPECT_EQ(store.read_real("rate", "count", 0), 3);
    EXPECT_EQ(store.read_real("rate", "show", 0), 1);
    EXPECT_EQ(store.read_string("new", "name", ""), "  padded  ");
    EXPECT_EQ(store.read_string("new", "line", "").find('\n'), std::string::npos);  // one line per key
    EXPECT_EQ(store.read_string("data", "unknown", ""), "keep me");
    store.close();
}

TEST(IniStore, MissingFileGivesDefaultsAndIsOnlyCreatedByAWrite) {
    TempDir dir;
    rt::IniStore store(dir.path() / "sub" / "folder");
    store.open("none.ini");
    EXPECT_EQ(store.read_real("data", "vol", 0.75), 0.75);
    // Closing after reads alone counts as a success and touches nothing on disk, not even the two
    // missing folder levels. The later write has to create both of them.
    EXPECT_TRUE(store.close());
    EXPECT_FALSE(fs::exists(dir.path() / "sub"));
    store.open("none.ini");
    store.write_real("data", "vol", 0.5);
    EXPECT_TRUE(store.close());
    EXPECT_EQ(dir.read("sub/folder/none.ini"), "[data]\nvol=0.5\n");
}

TEST(IniStore, FailedSaveReportsFalseAndLeavesNoDebris) {
    TempDir dir;
    // Tests run as root, where permission bits stop nothing: a folder inside a regular file
    // and a target that is itself a folder are failures the kernel enforces for everyone.
    dir.write("plainfile", "x");
    // The store's folder is a regular file, so nothing can be created beneath it. Construction,
    // open and reads must still work and give defaults; the failure shows up only in the result of
    // close.
    rt::IniStore under_file(dir.path() / "plainfile");
    under_file.open("data.ini");
    EXPECT_EQ(under_file.read_real("data", "vol", 2), 2);
    under_file.write_real("data", "vol", 1);
    EXPECT_FALSE(under_file.close());
    EXPECT_EQ(dir.read("plainfile"), "x");

    // The target name is taken by a folder, which a rename of a regular file cannot replace. The
    // save therefore fails at its last step, and the temporary file has to be removed again.
    fs::create_directory(dir.path() / "data.ini");
    rt::IniStore onto_folder(dir.path());
    onto_folder.open("data.ini");
    onto_folder.write_real("data", "vol", 1);
    EXPECT_FALSE(onto_folder.close());
    EXPECT_TRUE(fs::is_directory(dir.path() / "data.ini"));
    EXPECT_FALSE(fs::exists(dir.path() / "data.ini.tmp"));
}

TEST(IniStore, TenMegabyteFileIsReadAndRewritten) {
    TempDir dir;
    std::string big = "[bulk]\n";
    // The loop ends on the size of the text, not on a count of keys, so the 10 MB hold whatever
    // the length of the numbers in the key names.
    for (int i = 0; big.size() < 10u * 1024 * 1024; ++i) big += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
    big += "[data]\nvol=0.25\n";
    dir.write("big.ini", big);
    rt::IniStore store(dir.path());
    store.open("big.ini");
    EXPECT_EQ(store.read_real("data", "vol", 0), 0.25);
    EXPECT_EQ(store.read_string("bulk", "key7", ""), std::string(40, 'v'));
    store.write_real("data", "vol", 0.5);
    ASSERT_TRUE(store.close());
    const std::string saved = dir.read("big.ini");
    EXPECT_EQ(saved.size(), big.size() - 1);  // 0.25 became 0.5; nothing else changed
    // The 15 bytes are 7 for the section line and 8 for vol=0.5 with its newline.
    EXPECT_EQ(saved.substr(saved.size() - 15), "[data]\nvol=0.5\n");
    store.open("big.ini");
    EXPECT_EQ(store.read_real("data", "vol", 0), 0.5);
    store.close();
}

TEST(IniStore, OpeningAnotherFileSavesTheOneStillOpen) {
    TempDir dir;
    rt::IniStore store(dir.path());
    store.open("a.ini");
    store.write_real("s", "k", 1);
    // There is no close before this second open, so the value for a.ini reaches the disk only if
    // open itself saves the file it leaves.
    store.open("b.ini");
    store.close();
    store.open("a.ini");
    EXPECT_EQ(store.read_real("s", "k", 0), 1);
    store.close();
}

// A writer killed at any instant leaves the previous version or the new one, never a torn or
// empty file. The child saves through the same atomic write that IniStore::close uses, with
// large versions of alternating size so that most kills land inside the write itself.
namespace {

const std::string& body(int v) {
    // A line takes 63 bytes plus the digits of its number, which gives about 0.53 MB for 8000
    // lines and 2.7 MB for 40000. The filler letter changes from line to line, so shifted or mixed
    // content does not compare equal.
    static const auto make = [](int lines) {
        std::string b = "[body]\n";
        for (int i = 0; i < lines; ++i) b += "k" + std::to_string(i) + "=" + std::string(60, 'a' + i % 26) + "\n";
        return b;
    };
    // Both bodies are built once per process and kept, so the returned reference stays valid and
    // the writer spends its time saving rather than building text.
    static const std::string small = make(8000), large = make(40000);
    return v % 2 ? large : small;
}

std::string version_text(int v) {
    // The number stands at both ends, so the head of one version joined to the tail of another
    // cannot pass, even when the two share the same body.
    const std::string n = std::to_string(v);
    return "[head]\nversion=" + n + "\n" + body(v) + "[tail]\nversion=" + n + "\n";
}

// The version a file holds, or -1 when it is not exactly one complete version.
int check_version(const std::string& text) {
    // The first 64 bytes are enough for the head section, which spares parsing megabytes just to
    // learn the number. An empty text is fine here and yields no version.
    auto head = rt::IniDoc::parse(text.substr(0, 64)).get("head", "version");
    if (!head) return -1;
    const int v = std::atoi(head->c_str());
    // atoi gives 0 for text that is no number, and the test for v > 0 then rejects it before a
    // whole version is built. The full comparison is what proves the file complete.
    return v > 0 && text == version_text(v) ? v : -1;
}

}  // namespace

TEST(IniStore, WriterKilledAtRandomInstantsLeavesOneCompleteVersion) {
    TempDir dir;
    std::mt19937 rng(20260305);
    int last_seen = 0;
    for (int round = 0; round < 40; ++round) {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        // Numbering goes on from the version found on disk, so a file left over from the previous
        // round is told apart from a new save.
        const int first = last_seen + 1;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves this block only through _exit or the kill. Returning would run the rest
        // of the test and the clean-up of the shared temporary folder a second time.
        if (pid == 0) {
            ::close(acks[0]);
            for (int v = first;; ++v) {
                if (!rt::write_file_atomic(dir.path() / "kill.ini", version_text(v))) ::_exit(1);
                const char done = 1;
                // One byte goes out after each finished save, so the bytes in the pipe never
                // exceed the number of saves that are complete.
                if (::write(acks[1], &done, 1) != 1) ::_exit(1);
            }
        }
        ::close(acks[1]);
        // Wait for a few completed saves, then let the writer run on for a varied stretch.
        const int wait_for = static_cast<int>(rng() % 4);
        char c;
        // The read blocks until a save is acknowledged. If the writer has died it returns 0
        // instead, since the parent has closed its own writing end, and the test fails rather than
        // hangs.
        for (int i = 0; i < wait_for; ++i) ASSERT_EQ(::read(acks[0], &c, 1), 1);
        // volatile keeps the compiler from dropping the loop, whose sole use is to take up to
        // about two million steps of time.
        volatile unsigned spin = 0;
        for (unsigned i = 0, n = rng() % 2000000; i < n; ++i) spin = spin + i;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Saves acknowledged after the wait are still in the pipe. They are counted once the child
        // is gone, so the reading ends at end of file and the total is final.
        int completed = wait_for;
        while (::read(acks[0], &c, 1) == 1) ++completed;
        ::close(acks[0]);

        const std::string text = dir.read("kill.ini");
        // An empty text is accepted only while no save was ever seen or acknowledged; later it
        // would fail as a torn file.
        if (first == 1 && completed == 0 && text.empty()) continue;  // killed before the first save
        const int v = check_version(text);
        ASSERT_NE(v, -1) << "round " << round << ": torn file of " << text.size() << " bytes";
        // Every acknowledged save is on disk; at most the one in flight beyond them.
        const int acked = first - 1 + completed;
        // With version 4 seen before and 3 acknowledgements, acked is 4 + 3 = 7. The file may hold
        // 7, or 8 if the kill fell between the rename and the acknowledging byte.
        ASSERT_TRUE(v == acked || v == acked + 1) << "round " << round << ": v " << v << ", acked " << acked;
        last_seen = v;
    }
    EXPECT_GT(last_seen, 20);  // the loop really exercised many saves
}

TEST(IniDoc, WhatIsWrittenReadsBackAndRewritesAreStable) {
    // Values that parsing would trim or unquote if they were written bare.
    for (const std::string v : {"\"\"a\"", "\"a\"", "\"\"", "\"", " lead", "trail\t", "cr at end\r", "inner\rcr", "=;#[x]"}) {
        // Starting from an existing k makes set replace a line instead of adding one.
        rt::IniDoc doc = rt::IniDoc::parse("[s]\nk=old\n");
        doc.set("s", "k", v);
        auto back = rt::IniDoc::parse(doc.serialise()).get("s", "k");
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_EQ(*back, v);
    }
    // A key that opens with '[' and a value that closes with ']' must not read as a header.
    rt::IniDoc doc = rt::IniDoc::parse("[s]\n[k=\"old]\"\n");
    // Written bare this would be [k=new], which starts and ends like a section header, so the
    // value needs quoting to remain a value.
    doc.set("s", "[k", "new]");
    EXPECT_EQ(rt::IniDoc::parse(doc.serialise()).get("s", "[k"), "new]");
    // A line with two carriage returns, and one that is not a key line, survive rewrites.
    const std::string text = "[s]\r\nk=v\r\r\nnoise\r\r\n";
    std::string saved = text;
    for (int i = 0; i < 3; ++i) {
        rt::IniDoc doc = rt::IniDoc::parse(saved);
        doc.set("s", "other", "1");
        saved = doc.serialise();
    }
    // The new key goes after the section's last key line and before the noise. Three rewrites
    // leave a single other line and neither add nor drop a carriage return.
    EXPECT_EQ(saved, "[s]\r\nk=v\r\r\nother=1\r\nnoise\r\r\n");
}

TEST(IniStore, SavesThroughASymbolicLinkToItsTarget) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    dir.write("real/data.ini", "[s]\nk=1\n");
    fs::create_directory(dir.path() / "app");
    // The link is relative to its own folder, app, so a save that resolved it against the working
    // directory would miss the target.
    fs::create_symlink("../real/data.ini", dir.path() / "app" / "data.ini");
    rt::IniStore store(dir.path() / "app");
    store.open("data.ini");
    EXPECT_EQ(store.read_real("s", "k", 0), 1);
    store.write_real("s", "k", 2);
    ASSERT_TRUE(store.close());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "app" / "data.ini"));
    EXPECT_EQ(dir.read("real/data.ini"), "[s]\nk=2\n");
    // Neither folder may keep a temporary file, whether the save put it beside the link or beside
    // the target.
    EXPECT_FALSE(fs::exists(dir.path() / "real" / "data.ini.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "app" / "data.ini.tmp"));
}

TEST(IniStore, ALaunchRemovesTheTemporaryFilesOfSavesThatWereKilled) {
    TempDir dir;
    dir.write("data.ini", "[s]\nk=1\n");
    dir.write("data.ini.tmp", "[s]\nk=");  // a save killed before its rename
    dir.write("rate.ini.tmp", "");
    dir.write("notes.tmp", "not ours");
    fs::create_directory(dir.path() / "folder.ini.tmp");
    // Construction alone does the clean-up, before a file is opened. The checks below limit it to
    // regular files whose names end in .ini.tmp.
    rt::IniStore store(dir.path());
    EXPECT_FALSE(fs::exists(dir.path() / "data.ini.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "rate.ini.tmp"));
    EXPECT_EQ(dir.read("notes.tmp"), "not ours");
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.ini.tmp"));
    store.open("data.ini");
    EXPECT_EQ(store.read_real("s", "k", 0), 1);
    store.close();
}

TEST(IniStore, ALinkToAnythingButARegularFileIsReplacedNotWrittenThrough) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.path() / "folder", dir.path() / "a.ini");
    fs::create_symlink("fifo", dir.path() / "b.ini");
    rt::IniStore store(dir.path());
    for (const char* name : {"a.ini", "b.ini"}) {
        // Opening b.ini must not wait on the FIFO: a plain blocking open for reading would hang
        // here, as nothing ever writes to it.
        store.open(name);
        store.write_real("s", "k", 1);
        EXPECT_TRUE(store.close()) << name;
        // symlink_status does not follow links, so this proves that the name itself is now a
        // regular file and not a link to one.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name))) << name;
        EXPECT_EQ(dir.read(name), "[s]\nk=1\n") << name;
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo"));
}
