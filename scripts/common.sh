# Shared by scripts/test, scripts/run and scripts/tour: installs what the
# build needs, builds the three configurations and prepares a private Wine.
# Source it; it defines functions and variables only.

set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSEL_BUILD:-$ROOT/build}"
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

NEEDED_PACKAGES=(cmake g++ clang googletest mingw-w64 g++-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix wine64 xvfb x11-utils fonts-wqy-microhei imagemagick xdotool
  unzip python3 clang-format unifont)

log() { printf '\n== %s\n' "$*"; }

install_packages() {
  local missing=()
  for p in "${NEEDED_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" </dev/null
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

# When ccache is on the machine (it is not installed by these scripts), every
# configuration compiles through it; paths are taken relative to the tree's
# parent, so several checkouts of the tree share one cache.
CCACHE_ARGS=()
if command -v ccache >/dev/null 2>&1 && [ "${TESSEL_NO_CCACHE:-}" != 1 ]; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
  export CCACHE_NOHASHDIR=1
  CCACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build_native() {
  log "native build"
  cmake -S "$ROOT" -B "$BUILD/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CCACHE_ARGS[@]}" >/dev/null
  cmake --build "$BUILD/native" -j"$(jobs)" --target tessel_tests
}

build_windows() { # $1 = x86_64 | i686, $2... extra targets
  local arch=$1; shift
  log "windows build ($arch)"
  cmake -S "$ROOT" -B "$BUILD/$arch" -DCMAKE_BUILD_TYPE=Release "${CCACHE_ARGS[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$arch-w64-mingw32.cmake" >/dev/null
  cmake --build "$BUILD/$arch" -j"$(jobs)" "$@"
}

build_fuzzers() {
  log "fuzz build"
  cmake -S "$ROOT" -B "$BUILD/fuzz" -DTESSEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CCACHE_ARGS[@]}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$BUILD/fuzz" -j"$(jobs)"
}

# Starts a private Xvfb and exports DISPLAY. The server ends with this shell.
start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      trap 'stop_xvfb' EXIT
      return 0
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# Creates the private prefix once, and maps the UI fonts onto a CJK font so
# that Chinese captions render as text.
prepare_wine() { create_prefix "$BUILD/fonts.reg" ""; }

# Creates $WINEPREFIX once with the font set-up and the registry lines $2,
# written together to the file $1.
create_prefix() {
  if [ ! -f "$WINEPREFIX/.tessel-ready" ]; then
    log "creating Wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$WINE64" wineboot -i >/dev/null 2>&1 </dev/null || true
    "$WINESERVER" -w
    local reg=$1
    cat >"$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="WenQuanYi Micro Hei"
"MS Shell Dlg 2"="WenQuanYi Micro Hei"
"Tahoma"="WenQuanYi Micro Hei"
"Segoe UI"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Microsoft YaHei"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"Tahoma"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"
REG
    printf '%b' "$2" >>"$reg"
    "$WINE64" regedit "$reg" >/dev/null 2>&1 </dev/null || true
    "$WINESERVER" -w
    touch "$WINEPREFIX/.tessel-ready"
  fi
}

wine_run() { "$WINE64" "$@"; }

# A second private prefix whose desktop is scaled to $1 DPI (LogPixels, the
# value the display settings write); exports WINEPREFIX to it.
prepare_wine_dpi() {
  local dpi=$1 hex
  hex=$(printf '%08x' "$dpi")
  export WINEPREFIX="$BUILD/wineprefix-$dpi"
  create_prefix "$BUILD/dpi-$dpi.reg" "
[HKEY_CURRENT_USER\\\\Control Panel\\\\Desktop]
\"LogPixels\"=dword:$hex

[HKEY_LOCAL_MACHINE\\\\System\\\\CurrentControlSet\\\\Hardware Profiles\\\\Current\\\\Software\\\\Fonts]
\"LogPixels\"=dword:$hex
"
}
