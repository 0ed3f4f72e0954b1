#!/usr/bin/env bash
# The browser build for phones.
#
#   bash scripts/web.sh          installs what is missing, builds the libraries
#                                into build-web/sysroot (once; reused after),
#                                builds the game with emcmake and writes the
#                                site to build-web/site/
#   bash scripts/web.sh serve    serves build-web/site/ on 127.0.0.1 (PORT,
#                                default 8765), gzip-compressed
#   bash scripts/web.sh test     builds, then plays the site in headless
#                                Chromium (tests/web)
#   bash scripts/web.sh bench    builds, then measures size, load time and
#                                frame times in headless Chromium
#   bash scripts/web.sh sysroot  only the libraries
#
# The libraries come from Debian's own source packages (apt-get source), built
# with Debian's emscripten: SDL2, SDL2_ttf, SDL2_image, SDL2_mixer, freetype,
# libpng, zlib, Box2D and SQLite, into a sysroot in the user's cache
# (~/.cache/inkshield, or INK_WEB_SYSROOT). A cold sysroot takes about 14
# minutes; each library leaves a stamp file and is not built again while it is
# there, so later builds (fresh clones too) reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${INK_WEB_DIR:-$ROOT/build-web}
# The libraries outlive the work tree (a fresh clone, CI) in the user's
# cache: they depend only on the recipes below and the emscripten version, so
# SYSROOT_RECIPES is raised whenever a recipe changes.
SYSROOT_RECIPES=1
CACHE=${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/inkshield
SRC=$CACHE/web-src
SYSROOT=""
locate_sysroot() {
  local version
  version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p')
  SYSROOT=${INK_WEB_SYSROOT:-$CACHE/web-sysroot-r$SYSROOT_RECIPES-emcc$version}
}
JOBS=${INK_WEB_JOBS:-$(($(nproc 2>/dev/null || echo 2) < 6 ? $(nproc 2>/dev/null || echo 2) : 6))}
PORT=${PORT:-8765}

# emcmake's test emulator and emscripten's own node calls: nodesource's node
# does not look in Debian's module folder, and node 20's built-in fetch
# breaks emscripten 3.1.6's loader.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs
export EM_NODE_JS=/usr/bin/node

log() { echo "web: $*"; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# A deb-src entry for the archive the machine already uses, so that
# apt-get source works.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return; fi
  local entry=/etc/apt/sources.list.d/inkshield-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$entry" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    entry=/etc/apt/sources.list.d/inkshield-deb-src.list
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' | $SUDO tee "$entry" >/dev/null
  else
    echo "web: no Debian archive configured; cannot fetch source packages" >&2
    exit 1
  fi
  log "added $entry"
  $SUDO apt-get update -qq
}

install_tools() {
  bash "$ROOT/scripts/install-deps.sh" --web >/dev/null
  # node and npm may come from elsewhere than Debian (nodesource's nodejs
  # carries its own npm): take Debian's only when there is none.
  command -v node >/dev/null 2>&1 || need_packages nodejs
  command -v npm >/dev/null 2>&1 || need_packages npm
  locate_sysroot
}

# Unpacks a Debian source package into $SRC/<name> (once).
fetch_source() {
  local pkg=$1 name=$2
  if [ -d "$SRC/$name" ]; then return; fi
  ensure_deb_src
  mkdir -p "$SRC/dl-$pkg"
  # The newest version first; a mirror may lack some archive's sources (the
  # security archive's, say), so older versions of the release are tried next.
  local got="" v
  for v in "" $(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p'); do
    if (cd "$SRC/dl-$pkg" && apt-get source -qq "$pkg${v:+=$v}" >"$OUT/logs/source-$pkg.log" 2>&1); then
      got=yes
      break
    fi
    rm -rf "${SRC:?}/dl-$pkg"/*
  done
  if [ -z "$got" ]; then
    echo "web: apt-get source $pkg failed:" >&2
    tail -n 5 "$OUT/logs/source-$pkg.log" >&2
    exit 1
  fi
  local dir
  dir=$(find "$SRC/dl-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
  mv "$dir" "$SRC/$name"
  rm -rf "$SRC/dl-$pkg"
}

# Common settings of every library build: static, optimised for size and
# speed, nothing from the host's include or pkg-config folders.
EMCMAKE_FLAGS=()
setup_cross() {
  export PKG_CONFIG_LIBDIR=$SYSROOT/lib/pkgconfig
  export PKG_CONFIG_PATH=$SYSROOT/lib/pkgconfig
  export CFLAGS="-O2 -fexceptions"
  export CXXFLAGS="-O2 -fexceptions"
  EMCMAKE_FLAGS=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SYSROOT"
    -DCMAKE_PREFIX_PATH="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
}

stamp() { echo "$SYSROOT/.stamp-$1"; }

cmake_lib() {
  local name=$1
  shift
  local build=$CACHE/web-libbuild/$name
  rm -rf "$build"
  emcmake cmake -S "$SRC/$name" -B "$build" "${EMCMAKE_FLAGS[@]}" "$@" >"$OUT/logs/$name.log" 2>&1 ||
    { tail -n 40 "$OUT/logs/$name.log"; exit 1; }
  cmake --build "$build" -j "$JOBS" >>"$OUT/logs/$name.log" 2>&1 || { tail -n 40 "$OUT/logs/$name.log"; exit 1; }
  cmake --install "$build" >>"$OUT/logs/$name.log" 2>&1 || { tail -n 40 "$OUT/logs/$name.log"; exit 1; }
}

build_zlib() {
  [ -f "$(stamp zlib)" ] && return
  log "zlib"
  fetch_source zlib zlib
  # zlib's CMake fails on Debian's repacked source; its configure works.
  (cd "$SRC/zlib" && { emmake make distclean >/dev/null 2>&1 || true; } &&
    emconfigure ./configure --static --prefix="$SYSROOT" >"$OUT/logs/zlib.log" 2>&1 &&
    emmake make -j "$JOBS" libz.a >>"$OUT/logs/zlib.log" 2>&1 &&
    emmake make install >>"$OUT/logs/zlib.log" 2>&1) || { tail -n 40 "$OUT/logs/zlib.log"; exit 1; }
  touch "$(stamp zlib)"
}

build_libpng() {
  [ -f "$(stamp libpng)" ] && return
  log "libpng"
  fetch_source libpng1.6 libpng
  cmake_lib libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_ROOT="$SYSROOT" -DZLIB_LIBRARY="$SYSROOT/lib/libz.a" -DZLIB_INCLUDE_DIR="$SYSROOT/include" -DSKIP_INSTALL_EXECUTABLES=ON
  touch "$(stamp libpng)"
}

build_freetype() {
  [ -f "$(stamp freetype)" ] && return
  log "freetype"
  fetch_source freetype freetype
  cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$SYSROOT/lib/libz.a" -DZLIB_INCLUDE_DIR="$SYSROOT/include"
  touch "$(stamp freetype)"
}

build_sdl2() {
  [ -f "$(stamp sdl2)" ] && return
  log "SDL2"
  fetch_source libsdl2 sdl2
  cmake_lib sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
  touch "$(stamp sdl2)"
}

build_sdl2_ttf() {
  [ -f "$(stamp sdl2_ttf)" ] && return
  log "SDL2_ttf"
  fetch_source libsdl2-ttf sdl2_ttf
  cmake_lib sdl2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  touch "$(stamp sdl2_ttf)"
}

build_sdl2_image() {
  [ -f "$(stamp sdl2_image)" ] && return
  log "SDL2_image"
  fetch_source libsdl2-image sdl2_image
  # PNG only, through libpng (it also writes the screenshots).
  cmake_lib sdl2_image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  touch "$(stamp sdl2_image)"
}

build_sdl2_mixer() {
  [ -f "$(stamp sdl2_mixer)" ] && return
  log "SDL2_mixer"
  fetch_source libsdl2-mixer sdl2_mixer
  # The game synthesises its sounds: no decoders beyond WAVE.
  cmake_lib sdl2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
  touch "$(stamp sdl2_mixer)"
}

build_box2d() {
  [ -f "$(stamp box2d)" ] && return
  log "Box2D"
  fetch_source box2d box2d
  cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  touch "$(stamp box2d)"
}

build_sqlite() {
  [ -f "$(stamp sqlite)" ] && return
  log "SQLite"
  fetch_source sqlite3 sqlite3
  local dir=$SRC/sqlite3
  # Debian ships SQLite's full source tree: make the one-file amalgamation
  # with the host's tools, then compile it for the browser.
  if [ ! -f "$dir/sqlite3.c" ]; then
    (cd "$dir" && mkdir -p host && cd host && ../configure --disable-tcl >"$OUT/logs/sqlite.log" 2>&1 &&
      make sqlite3.c >>"$OUT/logs/sqlite.log" 2>&1 && cp sqlite3.c sqlite3.h ../) ||
      { tail -n 40 "$OUT/logs/sqlite.log"; exit 1; }
  fi
  mkdir -p "$CACHE/web-libbuild/sqlite" "$SYSROOT/lib" "$SYSROOT/include"
  # One thread, no extensions to load; the store keeps one file with a
  # rollback journal.
  emcc -O2 -c "$dir/sqlite3.c" -o "$CACHE/web-libbuild/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 \
    >>"$OUT/logs/sqlite.log" 2>&1 || { tail -n 40 "$OUT/logs/sqlite.log"; exit 1; }
  rm -f "$SYSROOT/lib/libsqlite3.a"
  emar rcs "$SYSROOT/lib/libsqlite3.a" "$CACHE/web-libbuild/sqlite/sqlite3.o"
  cp "$dir/sqlite3.h" "$SYSROOT/include/"
  touch "$(stamp sqlite)"
}

# Header-only libraries: Debian's own headers, copied so that the host's
# include folder never enters the browser build.
copy_headers() {
  mkdir -p "$SYSROOT/include"
  [ -d "$SYSROOT/include/nlohmann" ] || cp -r /usr/include/nlohmann "$SYSROOT/include/"
  [ -d "$SYSROOT/include/CLI" ] || cp -r /usr/include/CLI "$SYSROOT/include/"
}

build_sysroot() {
  mkdir -p "$SYSROOT" "$SRC" "$OUT/logs"
  setup_cross
  local start=$SECONDS
  build_zlib
  build_libpng
  build_freetype
  build_sdl2
  build_sdl2_ttf
  build_sdl2_image
  build_sdl2_mixer
  build_box2d
  build_sqlite
  copy_headers
  log "sysroot ready in $SYSROOT ($((SECONDS - start)) s)"
}

build_game() {
  setup_cross
  mkdir -p "$OUT/logs"
  local start=$SECONDS launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # -O2 rather than CMake's -O3 for Release, as the libraries are built: the
  # frames take as long (bench/web: level 230's median frame within a
  # millisecond either way), and the wasm is some 60 KB smaller gzip-compressed,
  # which every first visit downloads.
  emcmake cmake -S "$ROOT" -B "$OUT/game" "${EMCMAKE_FLAGS[@]}" "${launcher[@]}" -DINK_WEB_SYSROOT="$SYSROOT" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-O2" \
    -DINK_WEB_SITE_DIR="$OUT/site" -DINK_TESTS=OFF -DINK_BENCH=OFF >"$OUT/logs/game-configure.log" 2>&1 ||
    { tail -n 40 "$OUT/logs/game-configure.log"; exit 1; }
  cmake --build "$OUT/game" -j "$JOBS" --target inkshield_site
  log "game built ($((SECONDS - start)) s); site in $OUT/site"
}

serve() {
  [ -f "$OUT/site/index.html" ] || { echo "web: no site yet; run bash scripts/web.sh first" >&2; exit 1; }
  exec node "$ROOT/web/serve.mjs" "$OUT/site" "$PORT"
}

case "${1:-build}" in
  build)
    install_tools
    build_sysroot
    build_game
    ;;
  sysroot)
    install_tools
    build_sysroot
    ;;
  serve)
    serve
    ;;
  test | bench)
    install_tools
    build_sysroot
    build_game
    (cd "$ROOT/tests/web" && { [ -d node_modules/playwright-core ] || npm install --no-audit --no-fund --silent; })
    export INK_WEB_SITE="$OUT/site"
    if [ "$1" = test ]; then
      (cd "$ROOT/tests/web" && node --test)
    else
      node "$ROOT/bench/web/measure.mjs"
    fi
    ;;
  *)
    echo "usage: bash scripts/web.sh [build|sysroot|serve|test|bench]" >&2
    exit 2
    ;;
esac
