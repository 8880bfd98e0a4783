#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links, from Debian's own
# source packages, with emscripten. Each library lands in a prefix of its own
# under the cache, named by library and version, and a finished prefix is
# never built again:
#   ${XDG_CACHE_HOME:-~/.cache}/parcel-drive/web-deps/<lib>-<version>/
# emscripten's ports would download their sources at build time; here only the
# package archive is reachable, so the sources come from `apt-get source`.
#
# Usage: tools/web/build-deps.sh OUT.cmake
#   writes OUT.cmake, which sets PARCEL_WEB_DEP_PREFIXES to the prefixes.
# Environment: WEB_DEPS_JOBS (default 4) compile jobs per library.
set -euo pipefail

out=${1:?usage: build-deps.sh OUT.cmake}
jobs=${WEB_DEPS_JOBS:-4}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/parcel-drive/web-deps
mkdir -p "$cache/src"
export NODE_PATH=/usr/share/nodejs  # emcc's JS optimiser needs Debian's acorn

log() { printf 'web-deps: %s\n' "$*" >&2; }

# The version apt-get source would fetch: the candidate of the source package.
version_of() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

ensure_sources_list() {
    if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then return; fi
    [ "$(id -u)" = 0 ] || { log "no deb-src entry and not root: add one for the Debian archive"; exit 1; }
    log "adding a deb-src entry for Debian's archive"
    local list=/etc/apt/sources.list.d/debian.sources
    if [ -f "$list" ]; then  # the deb822 form of Debian 12's images
        {
            printf 'Types: deb-src\n'
            grep -m1 '^URIs:' "$list"
            grep -m1 '^Suites:' "$list"
            grep -m1 '^Components:' "$list"
            grep -m1 '^Signed-By:' "$list" || true
        } > /etc/apt/sources.list.d/parcel-web-src.sources
    else  # the one-line form: a deb-src line beside each deb line
        sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > /etc/apt/sources.list.d/parcel-web-src.list
    fi
    apt-get update -q >&2
}

# Unpacks the source package into $cache/src/<pkg>-<version> and prints that folder.
fetch() {
    local pkg=$1 ver=$2 dir=$cache/src/$1-$2
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" && mkdir -p "$dir"
        log "fetching $pkg $ver"
        (cd "$dir" && apt-get source -q --only-source "$pkg=$ver" >&2)
        touch "$dir/.unpacked"
    fi
    # The unpacked tree is the only folder apt-get source leaves there.
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

prefixes=()

# build LIB PKG FUNCTION: runs FUNCTION SRC PREFIX unless the prefix is done.
build() {
    local lib=$1 pkg=$2 fn=$3 ver prefix src
    ver=$(version_of "$pkg")
    [ -n "$ver" ] || { log "no source package $pkg"; exit 1; }
    prefix=$cache/$lib-${ver//[:~+]/_}
    prefixes+=("$prefix")
    [ -f "$prefix/.done" ] && return
    src=$(fetch "$pkg" "$ver")
    log "building $lib $ver"
    rm -rf "$prefix" "$src/build-web"
    local start=$SECONDS
    "$fn" "$src" "$prefix"
    touch "$prefix/.done"
    log "built $lib in $((SECONDS - start)) s"
}

cmake_lib() {  # SRC PREFIX [cmake args...]
    local src=$1 prefix=$2; shift 2
    emcmake cmake -G Ninja -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_PREFIX_PATH="$(IFS=';'; echo "${prefixes[*]}")" \
        -DCMAKE_FIND_ROOT_PATH="$(IFS=';'; echo "${prefixes[*]}")" "$@" >&2
    cmake --build "$src/build-web" -j "$jobs" >&2
    cmake --install "$src/build-web" >&2
}

build_sdl2() {
    cmake_lib "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_zlib() {
    local src=$1 prefix=$2
    (cd "$src" && emconfigure ./configure --static --prefix="$prefix" >&2 &&
        emmake make -j "$jobs" libz.a >&2 && emmake make install >&2)
}
build_freetype() {
    cmake_lib "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_harfbuzz() {
    cmake_lib "$1" "$2" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
        -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
}
build_fribidi() {
    local src=$1 prefix=$2
    (cd "$src" && emconfigure ./configure --host=i686-pc-linux-gnu --disable-shared --enable-static \
        --disable-docs --prefix="$prefix" >&2 &&
        emmake make -C lib -j "$jobs" >&2 && emmake make -C lib install >&2 &&
        emmake make install-pkgconfigDATA >&2)
}
build_sdl2_ttf() {
    cmake_lib "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
        -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_INSTALL=ON
}
build_bullet() {
    cmake_lib "$1" "$2" -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
        -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
build_box2d() {
    cmake_lib "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_sqlite3() {
    local src=$1 prefix=$2
    # The one-file amalgamation is generated by the tree's own tools, built
    # for this machine; only sqlite3.c itself is compiled for the browser.
    (mkdir -p "$src/build-host" && cd "$src/build-host" &&
        ../configure --disable-tcl --disable-readline >&2 && make sqlite3.c sqlite3.h >&2) || return 1
    mkdir -p "$prefix/lib" "$prefix/include"
    emcc -O2 -c "$src/build-host/sqlite3.c" -o "$src/build-host/sqlite3.o" \
        -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 >&2
    emar rcs "$prefix/lib/libsqlite3.a" "$src/build-host/sqlite3.o"
    cp "$src/build-host/sqlite3.h" "$prefix/include/"
}
build_imgui() {
    local src=$1 prefix=$2 f
    mkdir -p "$src/build-web" "$prefix/lib" "$prefix/include/backends"
    local sources=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp
        backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp)
    local objs=()
    for f in "${sources[@]}"; do
        em++ -O2 -std=c++17 -c "$src/$f" -I "$src" -I /usr/include/stb -I "${prefixes[0]}/include/SDL2" \
            -o "$src/build-web/$(basename "$f" .cpp).o" &
        objs+=("$src/build-web/$(basename "$f" .cpp).o")
    done
    wait
    emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
    cp "$src"/*.h "$prefix/include/"
    cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$prefix/include/backends/"
}

ensure_sources_list
build sdl2 libsdl2 build_sdl2
build zlib zlib build_zlib
build freetype freetype build_freetype
build harfbuzz harfbuzz build_harfbuzz
build fribidi fribidi build_fribidi
build sdl2_ttf libsdl2-ttf build_sdl2_ttf
build bullet bullet build_bullet
build box2d box2d build_box2d
build sqlite3 sqlite3 build_sqlite3
build imgui imgui build_imgui

mkdir -p "$(dirname "$out")"
{
    printf '# Written by tools/web/build-deps.sh\n'
    printf 'set(PARCEL_WEB_DEP_PREFIXES\n'
    printf '  "%s"\n' "${prefixes[@]}"
    printf ')\n'
} > "$out"
log "prefixes written to $out"
