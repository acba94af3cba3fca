// Drives the headless binary through its script driver interactively (--script -), so a test
// can read the state, decide, and act on it: answer right or wrong from the hidden answer.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scenario.hpp"

namespace intu {

using scenario::Json;

class Live {
public:
    explicit Live(const scenario::App& app) {
        ::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> args = {STILLPOINT_BIN, "--headless", "--display", app.display, "--now", app.now,
                                         "--seed", app.seed, "--os", app.os, "--data-dir",
                                         app.data_dir().string(), "--script", "-"};
        for (const auto& e : app.extra) args.push_back(e);
        int to_child[2], from_child[2];
        if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to_child[0], 0);
            ::dup2(from_child[1], 1);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::close(to_child[1]);
            ::close(from_child[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        ::close(to_child[0]);
        ::close(from_child[1]);
        in_ = ::fdopen(to_child[1], "w");
        out_ = ::fdopen(from_child[0], "r");
    }
    ~Live() {
        // A crash or a sanitizer report in the app shows as its exit code.
        if (const int code = finish(); code != 0) ADD_FAILURE() << "the app exited with code " << code;
    }
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;

    void send(const std::string& line) {
        if (!in_) return;
        std::fputs((line + "\n").c_str(), in_);
        std::fflush(in_);
    }
    void frames(long n) {
        if (n > 0) send("frames " + std::to_string(n));
    }
    void tap(double x, double y) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "tap %.17g %.17g", x, y);
        send(buf);
    }
    void press(double x, double y) { xy("press", x, y); }
    void release(double x, double y) { xy("release", x, y); }
    void key(const std::string& k) { send("key " + k); }

    // The next answer line; an app_end event marks the run as ended.
    Json state() { return ask("state"); }
    Json texts() { return ask("texts"); }
    bool ended() const { return ended_; }

    // Closes the script; returns the exit code.
    int finish() {
        if (pid_ <= 0) return code_;
        if (in_) std::fclose(in_);
        in_ = nullptr;
        // Drain what is left (an app_end line, say).
        while (read_line()) {
        }
        if (out_) std::fclose(out_);
        out_ = nullptr;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
    }

private:
    void xy(const char* cmd, double x, double y) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %.17g %.17g", cmd, x, y);
        send(buf);
    }
    bool read_line() {
        if (!out_) return false;
        std::string line;
        int c;
        while ((c = std::fgetc(out_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        if (line.empty() && c == EOF) return false;
        last_ = Json::parse(line);
        if (last_["event"].str() == "app_end") {
            ended_ = true;
            end_frame_ = last_["frame"].num();
        }
        return true;
    }
    Json ask(const std::string& cmd) {
        if (ended_) return last_;
        send(cmd);
        if (!read_line()) throw std::runtime_error("the app stopped answering");
        return last_;
    }

public:
    double end_frame_ = -1;

private:
    pid_t pid_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    Json last_;
    bool ended_ = false;
    int code_ = -1;
};

// --- reading a state line

inline const Json* find(const Json& st, const std::string& object,
                        const std::function<bool(const Json&)>& pred = nullptr) {
    for (const Json* in : scenario::instances(st, object))
        if (!pred || pred((*in)["fields"])) return in;
    return nullptr;
}
inline const Json& fields(const Json& st, const std::string& object) {
    static const Json none;
    const Json* in = scenario::instance(st, object);
    return in ? (*in)["fields"] : none;
}
inline double g(const Json& st, const std::string& field) { return st["global"][field].num(); }
inline bool gb(const Json& st, const std::string& field) { return st["global"][field].flag(); }

// The 33 values the commit stores: (section, key, GlobalState field).
struct Stored {
    std::string section, key, field;
};
inline const std::vector<Stored>& stored_values() {
    static const std::vector<Stored> v = [] {
        std::vector<Stored> s{{"quiz", "quiz", "quiz_type"}, {"score", "score", "int_score"}, {"try", "try", "int_try"},
                              {"score", "td_score", "int_td_score"}, {"try", "td_try", "int_td_try"}};
        for (int c = 1; c <= 7; ++c) {
            const std::string n = std::to_string(c);
            s.push_back({"score", "scr" + n, "score" + n});
            s.push_back({"try", "try" + n, "try" + n});
            s.push_back({"score", "td_scr" + n, "td_score" + n});
            s.push_back({"try", "td_try" + n, "td_try" + n});
        }
        return s;
    }();
    return v;
}

// --- getting there

// A data folder past the introduction and the board's guide, with an optional data.ini body.
inline void prepare(scenario::App& app, const std::string& data_ini = "") {
    app.write_file("rate.ini", "[help]\nshow=1\n");
    app.write_file("data.ini", "[msg]\nshow=1\n" + data_ini);
}

// From launch to rm_intuition through the menu and the board's Continue; returns the state on
// the frame the screen started.
inline Json enter(Live& live) {
    live.frames(190);
    Json st = live.state();
    const Json* b = find(st, "btn_intiuition");
    if (!b) throw std::runtime_error("no Intuition Test button on " + st["screen"].str());
    live.tap((*b)["x"].num(), (*b)["y"].num());
    st = live.state();
    if (st["screen"].str() == "rm_int_record") {
        live.frames(10);
        st = live.state();
        const Json* c = find(st, "continue");
        if (!c) throw std::runtime_error("no continue on the score board");
        live.tap((*c)["x"].num(), (*c)["y"].num());
        st = live.state();
    }
    if (st["screen"].str() != "rm_intuition") throw std::runtime_error("not on rm_intuition: " + st["screen"].str());
    return st;
}

// Frames from entry to the first question's set-up: the intro (333), then timer 0 (180), then
// the set-up one frame later.
inline constexpr long kFirstQuestion = 333 + 180 + 1;

}  // namespace intu
