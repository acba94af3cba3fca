// Drives the headless binary through its script driver interactively (--script -), so a test
// can read the state, decide, and act on it (answer right or wrong from the hidden answer, say).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/binary.hpp"
#include "support/scenario.hpp"

namespace scenario {

class Live {
public:
    explicit Live(const scenario::App& app) {
        ::signal(SIGPIPE, SIG_IGN);
        int to_child[2], from_child[2];
        if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = support::start_binary(app.args("-"), to_child[0], from_child[1], devnull);
        ::close(devnull);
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
        code_ = support::wait_binary(pid_);
        pid_ = -1;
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

}  // namespace scenario
