# Shared by ./run and ./test: installs what is missing (Debian 12, as root) and builds.
# Sourced, not run: it sets $BUILD_DIR and $APP_DIR for the caller.

PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-charts-dev qt6-translations-l10n libsqlcipher-dev
          libfluidsynth-dev libasound2-dev timgm6mb-soundfont fonts-arphic-uming fonts-wqy-zenhei libbenchmark-dev
          libyaml-cpp-dev xvfb xauth)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}" >&2
        if [ "$(id -u)" -ne 0 ]; then
            echo "Missing packages need root: apt-get install ${missing[*]}" >&2
            exit 1
        fi
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

build_all() {
    BUILD_DIR=${BUILD_DIR:-$PWD/build}
    APP_DIR=$BUILD_DIR/examdesk
    cmake -S . -B "$BUILD_DIR" >&2
    cmake --build "$BUILD_DIR" -j"$(nproc)" >&2
}
