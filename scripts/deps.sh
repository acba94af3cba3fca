# Sourced by scripts/run, scripts/test and scripts/bench: installs the Debian packages that
# are missing, and nothing when all are present (no apt-get update, no sudo prompt).

STILLPOINT_PACKAGES=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev zlib1g-dev libvorbis-dev libsndfile1-dev nlohmann-json3-dev fonts-texgyre
                     libgtest-dev libbenchmark-dev cmake ninja-build g++ pkg-config)
# The desktop window's tests: a virtual X display, a window manager, and tools that drive the
# window (xdotool), read its properties (xprop, xwininfo) and capture it (xwd).
STILLPOINT_WINDOW_TEST_PACKAGES=(xvfb openbox xdotool x11-utils x11-apps)
# The fuzz preset builds with clang and links libFuzzer (scripts/fuzz).
STILLPOINT_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The browser build and its test (scripts/web): the compiler, the browser, and dpkg-dev for
# unpacking the Debian sources of the web libraries.
STILLPOINT_WEB_PACKAGES=(emscripten chromium dpkg-dev libstb-dev)

install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds one CMake preset with every core; more arguments go to the build
# (e.g. --target stillpoint).
build_preset() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$(nproc)" "$@"
}
