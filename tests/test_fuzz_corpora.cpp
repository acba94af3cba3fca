// Every checked-in fuzz input, seeds and past findings alike, replayed through its target's
// properties (which abort on a failure): the fuzzers' regressions run with every test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/properties.hpp"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheProperties) {
    const fs::path dir = fs::path(STILLPOINT_SOURCE_DIR) / "tests/fuzz/corpus" / GetParam().name;
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(e.path().filename().string());
        GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++n;
    }
    EXPECT_GT(n, 0);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzCorpus,
                         ::testing::Values(Target{"ini", fuzz::ini}, Target{"sound", fuzz::sound}, Target{"script", fuzz::script},
                                           Target{"options", fuzz::options}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
