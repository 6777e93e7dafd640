#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Idempotent: checks each package first and runs one `apt-get update` and one
# `apt-get install` only when something is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  # toolchain: the presets build with Ninja; make only runs the two commands (`make play`,
  # `make test`), listed so that running this script first on a bare machine gives it
  cmake ninja-build g++ pkg-config make
  # tests and benchmarks; python3 runs the level generator the tests compare levels.json with
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # engine core
  libglm-dev libtweeny-dev nlohmann-json3-dev libsqlite3-dev libfmt-dev libcli11-dev
  # web requests (libcurl with OpenSSL); the openssl command makes the local test server's
  # certificates (tools/switching)
  libcurl4-openssl-dev openssl
  # window, input and audio
  libsdl2-dev libsdl2-mixer-dev
  # Xlib, to ask the X server whether a window manager runs (fullscreen without one); Xvfb,
  # the X server without a screen that the window test opens its windows on
  libx11-dev xvfb
  # physics
  libbullet-dev
  # rendering and text; stb writes screenshots and baked icons, and sfxgen's pictures
  libgles-dev libfreetype-dev fonts-wqy-microhei libstb-dev
  # the GL ES driver without a GPU, which SDL's offscreen driver loads at run time: the EGL
  # loader and Mesa's EGL with llvmpipe
  libegl1 libegl-mesa0 libgl1-mesa-dri
  # the JVM the Java-bridge tests run the JNI implementation on (javac builds their Java side)
  openjdk-17-jdk-headless
)
# `install-deps.sh fuzz` (make fuzz) adds clang and its libFuzzer and sanitizer runtimes; the
# test run itself does not need them.
if [[ "${1:-}" == "fuzz" ]]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
# `install-deps.sh bench` adds the general engine's headless server that
# bench/general_engine/compare.py times the same level loads on; nothing else uses it.
if [[ "${1:-}" == "bench" ]]; then
  packages+=(godot3-server)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo available" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
