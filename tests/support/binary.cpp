/*
 * Forks and execs the built binary, then turns its wait status into one number. A captured run
 * opens two files, starts the child on them, closes its own copies, waits, and only then reads the
 * files back. A failed open or fork throws in the test, while a failure inside the child shows as
 * exit code 126 or 127.
 */
#include "support/binary.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace support {

namespace {
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

int open_for_writing(const std::filesystem::path& p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + p.string());
    return fd;
}
}  // namespace

pid_t start_binary(const std::vector<std::string>& args, int in, int out, int err, const Unset& unset) {
    std::vector<std::string> all = {STILLPOINT_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer to the strings in `all`, so it must be complete by now and stay
    // unchanged until the exec.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // dup2 clears close-on-exec on the copies; the originals close at exec.
        if ((in >= 0 && ::dup2(in, 0) < 0) || (out >= 0 && ::dup2(out, 1) < 0) || (err >= 0 && ::dup2(err, 2) < 0))
            std::_Exit(126);
        // Runs after the fork, so the test's own environment keeps the variable.
        for (const auto& name : unset) ::unsetenv(name.c_str());
        ::execv(argv[0], argv.data());
        // Reached only if execv failed; _Exit skips the exit handlers and stdio buffers copied
        // from the test process.
        std::_Exit(127);
    }
    return pid;
}

int wait_binary(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, so EINTR retries.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Process run_binary(const std::vector<std::string>& args, const std::filesystem::path& dir, const Unset& unset) {
    // Gives each run in this process its own pair of files, even when runs share dir or overlap.
    static std::atomic<int> counter{0};
    const int k = counter++;
    const auto out_path = dir / ("out-" + std::to_string(k) + ".txt");
    const auto err_path = dir / ("err-" + std::to_string(k) + ".txt");
    const int out = open_for_writing(out_path), err = open_for_writing(err_path);
    const pid_t pid = start_binary(args, -1, out, err, unset);
    ::close(out);
    ::close(err);
    Process p;
    p.exit_code = wait_binary(pid);
    p.out = slurp(out_path);
    p.err = slurp(err_path);
    return p;
}

}  // namespace support
