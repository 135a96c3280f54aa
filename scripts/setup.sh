# Shared by ./run and ./test: installs what is missing (Debian 12, as root) and builds.
# Sourced, not run: it sets $BUILD_DIR and $APP_DIR for the caller.

# libqt6opengl6-dev is named although nothing here uses OpenGL: Qt Charts' CMake package needs its config file,
# and Debian's qt6-charts-dev does not pull it in. libquazip1-qt6-dev rewrites the styles of the documents the
# program writes (platform/documents). desktop-file-utils checks the launcher entry of the install tree.
PACKAGES=(build-essential cmake pkg-config ccache qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
          libsqlcipher-dev libssl-dev libfluidsynth-dev libasound2-dev timgm6mb-soundfont fonts-arphic-uming fonts-wqy-zenhei
          libbenchmark-dev libyaml-cpp-dev libquazip1-qt6-dev xvfb xauth desktop-file-utils)

# install_missing [MORE_PACKAGES...]
install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages need root: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    # apt's progress goes to a log; only a failure shows it.
    local log
    log=$(mktemp)
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update -qq && apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}"; } \
        >"$log" 2>&1; then
        grep -E '^(E:|W:|dpkg: error)' "$log" >&2 || tail -20 "$log" >&2
        rm -f "$log"
        echo "Installing the packages failed." >&2
        exit 1
    fi
    rm -f "$log"
}

# build_all [CMAKE_OPTIONS...]
build_all() {
    BUILD_DIR=${BUILD_DIR:-$PWD/build}
    APP_DIR=$BUILD_DIR/examdesk
    cmake -S . -B "$BUILD_DIR" "$@" >&2
    cmake --build "$BUILD_DIR" -j"$(nproc)" >&2
}
