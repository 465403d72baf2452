#!/usr/bin/env bash
# Builds zpaint for the browser with Debian's Emscripten into build-web/ and
# serves it on the loopback address (extra arguments: --build only builds,
# --test builds and runs the browser tests in Debian's headless Chromium,
# --port=N serves on another port). libpng and zlib are built here with
# emcc from Debian's own source packages, so that the page reads and writes
# PNG files byte for byte as the desktop program does; nothing else is
# fetched at build time.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/build-web"
mode=serve
port=8000
for arg in "$@"; do
    case "$arg" in
        --build) mode=build ;;
        --test) mode=test ;;
        --port=*) port="${arg#--port=}" ;;
        *)
            echo "scripts/web.sh: unknown argument $arg (--build, --test, --port=N)" >&2
            exit 2
            ;;
    esac
done

if [ "$mode" = test ]; then
    "$here/scripts/install_deps.sh" --web-test
else
    "$here/scripts/install_deps.sh" --web
fi
# Debian's emcc finds its JavaScript modules only through NODE_PATH when the
# node on the path is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Emscripten keeps its built system libraries in a cache; Debian's is in
# /usr/share, which only root may write.
if [ ! -w /usr/share/emscripten/cache ] && [ -z "${EM_CACHE:-}" ]; then
    export EM_CACHE="$out/emscripten-cache"
    if [ ! -d "$EM_CACHE" ]; then
        mkdir -p "$out"
        cp -r /usr/share/emscripten/cache "$EM_CACHE"
    fi
fi

# ---- zlib and libpng from Debian's source packages, built once ----
deps="$out/deps"
if [ ! -f "$deps/lib/libpng16.a" ] || [ ! -f "$deps/lib/libz.a" ]; then
    rm -rf "$deps"
    mkdir -p "$deps/apt/lists/partial" "$deps/apt/sources" "$deps/src" "$deps/lib" "$deps/include"
    # A private list of Debian's source archives: the machine's own apt
    # configuration is left as it is.
    sed -n 's/^Types: deb$/Types: deb-src/p; /^Types:/!p' /etc/apt/sources.list.d/debian.sources \
        | awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/' >"$deps/apt/sources/debian-src.sources"
    apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$deps/apt/sources"
        -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache"
        -o APT::Sandbox::User=root)
    apt-get "${apt_private[@]}" update -qq
    (cd "$deps/src" && apt-get "${apt_private[@]}" source -qq zlib libpng1.6 >/dev/null 2>&1)
    zsrc="$(find "$deps/src" -maxdepth 1 -type d -name 'zlib-*' | head -1)"
    psrc="$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)"
    [ -n "$zsrc" ] && [ -n "$psrc" ] || {
        echo "scripts/web.sh: could not unpack Debian's zlib and libpng1.6 sources" >&2
        exit 1
    }
    cflags=(-O2 -DNDEBUG -DZ_HAVE_UNISTD_H)
    (
        cd "$zsrc"
        objs=()
        for f in adler32 compress crc32 deflate infback inffast \
            inflate inftrees trees uncompr zutil; do
            emcc "${cflags[@]}" -c "$f.c" -o "$deps/src/z_$f.o" &
            objs+=("$deps/src/z_$f.o")
        done
        wait
        emar rcs "$deps/lib/libz.a" "${objs[@]}"
        cp zlib.h zconf.h "$deps/include/"
    )
    (
        cd "$psrc"
        cp scripts/pnglibconf.h.prebuilt pnglibconf.h
        objs=()
        for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
            pngtrans pngwio pngwrite pngwtran pngwutil; do
            emcc "${cflags[@]}" -I"$deps/include" -c "$f.c" -o "$deps/src/png_$f.o" &
            objs+=("$deps/src/png_$f.o")
        done
        wait
        emar rcs "$deps/lib/libpng16.a" "${objs[@]}"
        cp png.h pngconf.h pnglibconf.h "$deps/include/"
    )
fi

# ---- the program ----
emcmake cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=Release -DZP_WEB_DEPS="$deps" \
    -DZP_TESTS=OFF -DZP_BENCH=OFF -DZP_WINDOW=OFF -DZP_WERROR=ON >/dev/null
cmake --build "$out" -j"$(nproc)" --target zpaint

case "$mode" in
    build) ;;
    test)
        "$here/scripts/install_deps.sh"
        cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZP_WERROR=ON >/dev/null
        cmake --build "$here/build" -j"$(nproc)" --target zpaint >/dev/null
        # Debian's own python3, which has Pillow (python3-pil).
        /usr/bin/python3 "$here/tests/web/web_test.py" --site="$out" --desktop="$here/build/zpaint" \
            --data="$here/data"
        ;;
    serve)
        echo "Zarnik Paint in the browser: http://127.0.0.1:$port/zpaint.html"
        cd "$out"
        exec python3 -m http.server --bind 127.0.0.1 "$port"
        ;;
esac
