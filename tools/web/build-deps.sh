#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links, from Debian's own
# source packages, with emscripten. Each library lands in a prefix of its own
# under the cache, and a finished prefix is never built again:
#   ${XDG_CACHE_HOME:-~/.cache}/parcel-drive/web-deps/<lib>-<version>-<key>/
# The key is a digest of how the library is built: its build function, the
# compiler's version and the keys of the libraries it builds against, so that
# a change to any of them builds it afresh.
# emscripten's ports would download their sources at build time; here only the
# package archive is reachable, so the sources come from `apt-get source`.
#
# Only the parts the game links are built (no tools, tests, demos or extra
# modules), and libraries that do not need each other build at the same time:
# most of the time goes to configure scripts that run one small compile after
# another, so one library alone leaves cores idle.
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
        (cd "$dir" && apt-get source -q --only-source "$pkg=$ver" >&2) || { log "cannot fetch $pkg $ver"; return 1; }
        touch "$dir/.unpacked"
    fi
    # The unpacked tree is the only folder apt-get source leaves there.
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

declare -A pkg_of ver_of deps_of prefix_of pid_of
emcc_version=$(emcc --version | head -n 1)

# lib LIB PKG [DEP...]: LIB is built from source package PKG by build_LIB,
# against the libraries DEP. Its prefix carries the version and the key.
lib() {
    local name=$1 pkg=$2 ver key dep; shift 2
    ver=$(version_of "$pkg")
    [ -n "$ver" ] || { log "no source package $pkg"; exit 1; }
    key=$({
        declare -f "build_$name" cmake_lib compile_archive
        echo "$emcc_version"
        for dep; do echo "${prefix_of[$dep]}"; done
    } | sha256sum | cut -c 1-12)
    pkg_of[$name]=$pkg
    ver_of[$name]=$ver
    deps_of[$name]="$*"
    prefix_of[$name]=$cache/$name-${ver//[:~+]/_}-$key
}

# Builds one library; its output goes to $cache/logs/LIB.log, shown on failure.
run_build() {
    local name=$1 prefix=${prefix_of[$1]} logf=$cache/logs/$1.log src started=$SECONDS dep
    dep_prefixes=()
    for dep in ${deps_of[$name]}; do dep_prefixes+=("${prefix_of[$dep]}"); done
    src=$(fetch "${pkg_of[$name]}" "${ver_of[$name]}" 2>"$logf") || { cat "$logf" >&2; return 1; }
    log "building $name ${ver_of[$name]}"
    rm -rf "$prefix" "$src/build-web"
    # In the background so that errexit holds inside the function: one
    # called as a condition runs with errexit off.
    "build_$name" "$src" "$prefix" >>"$logf" 2>&1 &
    if ! wait $!; then
        log "$name failed; the end of $logf:"
        tail -n 40 "$logf" >&2
        return 1
    fi
    touch "$prefix/.done"
    log "built $name in $((SECONDS - started)) s"
}

failed=()
# start LIB: builds it in the background unless its prefix is done or a
# library it needs failed.
start() {
    local dep
    [ -f "${prefix_of[$1]}/.done" ] && return
    for dep in ${deps_of[$1]}; do
        [ -f "${prefix_of[$dep]}/.done" ] || { log "not building $1: $dep did not build"; failed+=("$1"); return; }
    done
    run_build "$1" &
    pid_of[$1]=$!
}
# finish LIB...: waits for the libraries started.
finish() {
    local name
    for name; do
        [ -n "${pid_of[$name]:-}" ] || continue
        wait "${pid_of[$name]}" || failed+=("$name")
        unset "pid_of[$name]"
    done
}

cmake_lib() {  # SRC PREFIX [cmake args...]
    local src=$1 prefix=$2; shift 2
    emcmake cmake -G Ninja -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_PREFIX_PATH="$(IFS=';'; echo "${dep_prefixes[*]}")" \
        -DCMAKE_FIND_ROOT_PATH="$(IFS=';'; echo "${dep_prefixes[*]}")" "$@"
    cmake --build "$src/build-web" -j "$jobs"
    cmake --install "$src/build-web"
}

# compile_archive ARCHIVE COMPILER FLAGS... -- SOURCES...: compiles the
# sources, jobs at a time, into one static archive.
compile_archive() {
    local archive=$1 compiler=$2 flags=() objs=$1.objs; shift 2
    while [ "$1" != -- ]; do flags+=("$1"); shift; done
    shift
    rm -rf "$objs" && mkdir -p "$objs"
    # Each object is named by its source's whole path: trees repeat file names.
    printf '%s\0' "$@" | xargs -0 -P "$jobs" -I {} sh -c \
        'out=$0/$(printf %s "$1" | tr / _).o; f=$1; shift; exec "$@" -c "$f" -o "$out"' \
        "$objs" {} "$compiler" "${flags[@]}"
    emar rcs "$archive" "$objs"/*.o
    rm -rf "$objs"
}

# SDL's own configuration for the browser (SDL_config_emscripten.h, which
# its SDL_config.h picks) instead of its build's configure step: several
# hundred checks, each a compile and link, whose answers that header already
# holds. The sources are the common ones and the drivers that header turns on.
build_sdl2() {
    local src=$1 prefix=$2 dir sources=()
    for dir in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file \
        filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten libm loadso/dlopen \
        locale locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 \
        render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix video \
        video/emscripten video/yuv2rgb; do
        sources+=("$src/src/$dir"/*.c)
    done
    mkdir -p "$prefix/lib" "$prefix/include/SDL2"
    compile_archive "$prefix/lib/libSDL2.a" emcc -O3 -DNDEBUG -fno-strict-aliasing -Wno-warn-absolute-paths \
        -I "$src/include" -I "$src/src" -idirafter "$src/src/video/khronos" -- "${sources[@]}"
    cp "$src"/include/*.h "$prefix/include/SDL2/"
}
build_zlib() {
    local src=$1 prefix=$2
    (cd "$src" && emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a && emmake make install)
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
        --disable-docs --prefix="$prefix" &&
        emmake make -C lib -j "$jobs" && emmake make -C lib install &&
        emmake make install-pkgconfigDATA)
}
# One source file, with HarfBuzz shaping.
build_sdl2_ttf() {
    local src=$1 prefix=$2 sdl=${dep_prefixes[0]} freetype=${dep_prefixes[1]} harfbuzz=${dep_prefixes[2]}
    mkdir -p "$prefix/lib" "$prefix/include/SDL2"
    compile_archive "$prefix/lib/libSDL2_ttf.a" emcc -O3 -DNDEBUG -DTTF_USE_HARFBUZZ=1 \
        -I "$sdl/include/SDL2" -I "$freetype/include/freetype2" -I "$harfbuzz/include/harfbuzz" -- "$src/SDL_ttf.c"
    cp "$src/SDL_ttf.h" "$prefix/include/SDL2/"
}
# The three libraries the game links (collision, dynamics, linear maths),
# each from the one-file form the tree keeps of it; none of Bullet's own
# build (soft bodies, inverse dynamics, Bullet 3, demos) is needed.
build_bullet() {
    local src=$1/src prefix=$2 part pids=() pid
    for part in BulletCollision:btBulletCollisionAll BulletDynamics:btBulletDynamicsAll LinearMath:btLinearMathAll; do
        compile_archive "$prefix/lib/lib${part%%:*}.a" em++ -O3 -DNDEBUG -I "$src" -- "$src/${part#*:}.cpp" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
    mkdir -p "$prefix/include/bullet"
    (cd "$src" && find BulletCollision BulletDynamics LinearMath -name '*.h' -exec cp --parents -t "$prefix/include/bullet" {} + &&
        cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$prefix/include/bullet/")
}
build_box2d() {
    cmake_lib "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_sqlite3() {
    local src=$1 prefix=$2
    # The one-file amalgamation is generated by the tree's own tools, built
    # for this machine; only sqlite3.c itself is compiled for the browser.
    (mkdir -p "$src/build-host" && cd "$src/build-host" &&
        ../configure --disable-tcl --disable-readline && make sqlite3.c sqlite3.h)
    compile_archive "$prefix/lib/libsqlite3.a" emcc -O2 \
        -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -- "$src/build-host/sqlite3.c"
    install -D -m 644 "$src/build-host/sqlite3.h" "$prefix/include/sqlite3.h"
}
build_imgui() {
    local src=$1 prefix=$2 sdl=${dep_prefixes[0]}
    compile_archive "$prefix/lib/libimgui.a" em++ -O2 -std=c++17 -I "$src" -I /usr/include/stb -I "$sdl/include/SDL2" -- \
        "$src"/imgui.cpp "$src"/imgui_draw.cpp "$src"/imgui_tables.cpp "$src"/imgui_widgets.cpp \
        "$src"/backends/imgui_impl_sdl.cpp "$src"/backends/imgui_impl_opengl3.cpp
    mkdir -p "$prefix/include/backends"
    cp "$src"/*.h "$prefix/include/"
    cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$prefix/include/backends/"
}

ensure_sources_list
mkdir -p "$cache/logs"
lib sdl2 libsdl2
lib zlib zlib
lib freetype freetype
lib harfbuzz harfbuzz freetype
lib fribidi fribidi
lib sdl2_ttf libsdl2-ttf sdl2 freetype harfbuzz
lib bullet bullet
lib box2d box2d
lib sqlite3 sqlite3
lib imgui imgui sdl2

# The longest chain (SDL, then SDL_ttf) starts first; the rest fill the
# other cores, each as soon as what it needs is there.
start sdl2; start freetype; start fribidi; start zlib; start bullet; start box2d; start sqlite3
finish freetype; start harfbuzz
finish sdl2; start imgui
finish harfbuzz; start sdl2_ttf
finish "${!pid_of[@]}"
(( ${#failed[@]} == 0 )) || { log "failed: ${failed[*]}"; exit 1; }

mkdir -p "$(dirname "$out")"
{
    printf '# Written by tools/web/build-deps.sh\n'
    printf 'set(PARCEL_WEB_DEP_PREFIXES\n'
    for name in sdl2 zlib freetype harfbuzz fribidi sdl2_ttf bullet box2d sqlite3 imgui; do
        printf '  "%s"\n' "${prefix_of[$name]}"
    done
    printf ')\n'
} > "$out"
log "prefixes written to $out"
