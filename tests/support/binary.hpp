// The one way tests start the built binary: to its end with its output captured, or as a
// child whose standard streams the test holds.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace support {

struct Process {
    int exit_code = -1;
    std::string out, err;
};

// Environment variables the child does not inherit (say, DISPLAY for a desktop run).
using Unset = std::vector<std::string>;

// Runs the built binary with exactly these arguments until it exits; its output passes
// through files in dir.
Process run_binary(const std::vector<std::string>& args, const std::filesystem::path& dir, const Unset& unset = {});

// Starts the built binary with these arguments; in, out and err become its standard streams
// (-1 keeps the test's own). The caller closes its copies and waits with wait_binary().
pid_t start_binary(const std::vector<std::string>& args, int in, int out, int err, const Unset& unset = {});
// The exit code of a started binary, or 128 + the signal that ended it.
int wait_binary(pid_t pid);

}  // namespace support
