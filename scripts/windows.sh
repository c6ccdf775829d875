#!/usr/bin/env bash
# The Windows cross build: MinGW-w64 from Debian, Qt's base module built for MinGW from Debian's own
# source package (the same version as the host tools Debian installs), cached.
#   scripts/windows.sh deps     build the MinGW dependencies once into the cache (reused when present)
#   scripts/windows.sh build    cross-build kplconfig.exe, kpl.exe and the unit tests; gather the programs
#                               with every DLL, plugin and translation they load in build-windows/dist
#   scripts/windows.sh test     run the unit tests and the programs end to end under Wine
#   scripts/windows.sh package  the installer (kplconfig-VERSION-setup.exe) and a portable zip
# Verbs run in the order given: scripts/windows.sh deps build test package.
#
# A project built against the cache takes Qt's own toolchain file, which loads ours:
#   cmake -DCMAKE_TOOLCHAIN_FILE=$CACHE/prefix/lib/cmake/Qt6/qt.toolchain.cmake ...
#
# The cache is $KPL_WINDOWS_CACHE, by default ~/.cache/kplconfig/windows-qt6.4.2. Source packages come
# through a private apt configuration made from the system's own sources (deb-src entries of the same
# archives), never through the system's sources.
set -euo pipefail
cd "$(dirname "$0")/.."

QT_VERSION=6.4.2
CACHE=${KPL_WINDOWS_CACHE:-$HOME/.cache/kplconfig/windows-qt$QT_VERSION}
PREFIX=$CACHE/prefix
JOBS=$(nproc)

log() { printf 'windows.sh: %s\n' "$*" >&2; }

install_tools() {
    local wanted=(g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build dpkg-dev qt6-base-dev
                  qt6-base-dev-tools qt6-tools-dev-tools nsis wine wine64 autoconf automake libtool pkg-config
                  qt6-translations-l10n zip python3-markdown xvfb xauth xdotool)
    local missing=()
    for p in "${wanted[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
    ((${#missing[@]} == 0)) && return
    log "installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# deb-src entries of the archives the system already uses, in a configuration of our own.
private_apt() {
    local dir=$CACHE/apt
    mkdir -p "$dir/sources" "$dir/lists/partial" "$dir/archives/partial"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        sed 's/^Types: deb$/Types: deb-src/' "$f" >"$dir/sources/$(basename "$f")"
    done
    # Downloads into the cache as the caller (the cache may be a place apt's own user cannot reach).
    APT_OPTS=(-o "APT::Sandbox::User=$(id -un)" -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$dir/sources"
              -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir" -o "Dir::Cache::archives=$dir/archives")
    apt-get "${APT_OPTS[@]}" update -qq
}

fetch_source() {  # PACKAGE[=VERSION] into $CACHE/src; prints the unpacked folder
    local package=$1
    mkdir -p "$CACHE/src"
    (cd "$CACHE/src" && apt-get "${APT_OPTS[@]}" source -qq --download-only "$package" >/dev/null)
    local tarball
    tarball=$(ls "$CACHE"/src/"${package%%=*}"_*.orig.tar.* | head -n1)
    local folder=$CACHE/src/${package%%=*}
    if [ ! -d "$folder" ]; then
        mkdir -p "$folder"
        tar -xf "$tarball" -C "$folder" --strip-components=1
    fi
    echo "$folder"
}

toolchain_file() {  # rewritten only when it changes, so that a build from the cache stays incremental
    cat >"$CACHE/mingw.cmake.new" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
    if cmp -s "$CACHE/mingw.cmake.new" "$CACHE/mingw.cmake"; then rm "$CACHE/mingw.cmake.new"
    else mv "$CACHE/mingw.cmake.new" "$CACHE/mingw.cmake"; fi
    echo "$CACHE/mingw.cmake"
}

build_qtbase() {
    if [ -e "$PREFIX/lib/cmake/Qt6Core/Qt6CoreConfig.cmake" ]; then
        log "qtbase for MinGW: cached in $PREFIX"
        return
    fi
    local src toolchain started
    src=$(fetch_source qt6-base)
    toolchain=$(toolchain_file)
    started=$(date +%s)
    # Debian's tarball has no bundled SQLite, Wintab or IAccessible2: those features stay off.
    cmake -S "$src" -B "$CACHE/build-qtbase" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_accessibility_atspi_bridge=OFF \
        >"$CACHE/qtbase-configure.log" 2>&1 || { tail -40 "$CACHE/qtbase-configure.log" >&2; exit 1; }
    log "qtbase configured in $(($(date +%s) - started)) s; building ($(ninja -C "$CACHE/build-qtbase" -n 2>/dev/null | wc -l) steps)"
    cmake --build "$CACHE/build-qtbase" -j"$JOBS" >"$CACHE/qtbase-build.log" 2>&1 ||
        { tail -40 "$CACHE/qtbase-build.log" >&2; exit 1; }
    cmake --install "$CACHE/build-qtbase" >/dev/null
    log "qtbase for MinGW built and installed in $(($(date +%s) - started)) s"
}

# libsodium 1.0.18 as a DLL.
build_sodium() {
    if [ -e "$PREFIX/lib/libsodium.dll.a" ]; then log "libsodium for MinGW: cached"; return; fi
    local src started
    src=$(fetch_source libsodium)
    started=$(date +%s)
    # Debian's tarball is the project's tree without a generated configure script.
    (cd "$src" && { [ -x configure ] || autoreconf -fi; } && ./configure -q --host=x86_64-w64-mingw32 --prefix="$PREFIX" --enable-shared --disable-static \
        CC=x86_64-w64-mingw32-gcc-posix && make -s -j"$JOBS" && make -s install) >"$CACHE/sodium-build.log" 2>&1 ||
        { tail -40 "$CACHE/sodium-build.log" >&2; exit 1; }
    log "libsodium for MinGW built in $(($(date +%s) - started)) s"
}

# OpenSSL's libraries (for mqtts://), pinned: the security suite's newer source is not always there.
OPENSSL_VERSION=3.0.17-1~deb12u2
build_openssl() {
    if [ -e "$PREFIX/lib/libssl.dll.a" ]; then log "OpenSSL for MinGW: cached"; return; fi
    local src started
    src=$(fetch_source "openssl=$OPENSSL_VERSION")
    started=$(date +%s)
    (cd "$src" && ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$PREFIX" --libdir=lib \
        shared no-tests && make -s -j"$JOBS" build_libs && make -s install_dev) \
        >"$CACHE/openssl-build.log" 2>&1 || { tail -40 "$CACHE/openssl-build.log" >&2; exit 1; }
    log "OpenSSL for MinGW built in $(($(date +%s) - started)) s"
}

# libmosquitto alone (no broker, clients or plugins); the tool drives its socket itself, so no threads.
build_mosquitto() {
    if [ -e "$PREFIX/lib/libmosquitto.dll.a" ]; then log "libmosquitto for MinGW: cached"; return; fi
    local src toolchain started
    src=$(fetch_source mosquitto)
    toolchain=$(toolchain_file)
    started=$(date +%s)
    cmake -S "$src" -B "$CACHE/build-mosquitto" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX;/usr/x86_64-w64-mingw32" \
        -DOPENSSL_ROOT_DIR="$PREFIX" -DWITH_BROKER=OFF -DWITH_APPS=OFF -DWITH_CLIENTS=OFF -DWITH_PLUGINS=OFF \
        -DDOCUMENTATION=OFF -DWITH_CJSON=OFF -DWITH_THREADING=OFF -DWITH_STATIC_LIBRARIES=OFF -DWITH_LIB_CPP=OFF \
        >"$CACHE/mosquitto-build.log" 2>&1 && cmake --build "$CACHE/build-mosquitto" -j"$JOBS" >>"$CACHE/mosquitto-build.log" 2>&1 &&
        cmake --install "$CACHE/build-mosquitto" >>"$CACHE/mosquitto-build.log" 2>&1 ||
        { tail -40 "$CACHE/mosquitto-build.log" >&2; exit 1; }
    # Its install step leaves out the import library and puts the DLL among the libraries.
    cp "$CACHE/build-mosquitto/lib/libmosquitto.dll.a" "$PREFIX/lib/"
    if [ -e "$PREFIX/lib/libmosquitto.dll" ]; then mv -f "$PREFIX/lib/libmosquitto.dll" "$PREFIX/bin/"; fi
    log "libmosquitto for MinGW built in $(($(date +%s) - started)) s"
}

BUILD=${KPL_WINDOWS_BUILD:-build-windows}
DIST=$BUILD/dist
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$(realpath -m "$BUILD")/wine}

build_project() {
    [ -e "$PREFIX/lib/libmosquitto.dll.a" ] || { log "the MinGW dependencies are not built: scripts/windows.sh deps"; exit 1; }
    local started
    started=$(date +%s)
    toolchain_file >/dev/null
    mkdir -p "$BUILD"
    PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" cmake -S . -B "$BUILD" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/wine >"$BUILD/configure.log" 2>&1 ||
        { tail -40 "$BUILD/configure.log" >&2; exit 1; }
    cmake --build "$BUILD" -j"$JOBS" >"$BUILD/build.log" 2>&1 || { grep -E "error|Error" "$BUILD/build.log" | head -40 >&2; exit 1; }
    deploy
    log "built in $(($(date +%s) - started)) s: $(cd "$DIST" && ls ./*.exe | tr '\n' ' ')"
}

# The folders a program's DLLs come from: ours, Qt's, the compiler's runtime.
dll_folders() {
    echo "$PREFIX/bin"
    dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
    echo /usr/x86_64-w64-mingw32/lib
}

# Copies into $DIST every DLL the given files import, and theirs in turn (the system's own DLLs,
# which no folder here holds, stay out).
copy_imports() {
    local queue=("$@") file dll folder
    while ((${#queue[@]})); do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -e "$DIST/$dll" ] && continue
            for folder in $(dll_folders); do
                if [ -e "$folder/$dll" ]; then
                    cp "$folder/$dll" "$DIST/"
                    queue+=("$DIST/$dll")
                    break
                fi
            done
        done
    done
}

deploy() {
    rm -rf "$DIST"
    mkdir -p "$DIST/plugins" "$DIST/translations" "$DIST/manual"
    cp "$BUILD/src/main/kplconfig.exe" "$BUILD/src/main/kpl.exe" "$DIST/"
    # The window system, the native look, pictures and TLS, as Qt loads them at run time.
    for plugin in platforms/qwindows.dll platforms/qoffscreen.dll platforms/qminimal.dll styles/qwindowsvistastyle.dll \
                  imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll tls/qschannelbackend.dll \
                  tls/qcertonlybackend.dll; do
        mkdir -p "$DIST/plugins/$(dirname "$plugin")"
        cp "$PREFIX/plugins/$plugin" "$DIST/plugins/$plugin"
    done
    copy_imports "$DIST"/*.exe "$DIST"/plugins/*/*.dll
    # Qt's own Chinese texts (file dialogs, buttons); .qm files are the same on every platform.
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$DIST/translations/"
    printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$DIST/qt.conf"
    manual
}

# The user manual as HTML pages (Windows opens those), with its pictures.
manual() {
    /usr/bin/python3 - "$DIST/manual" docs <<'PY'
import pathlib, re, sys, markdown
out, docs = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for page in sorted(docs.glob("*.md")):
    text = re.sub(r"\]\(([\w-]+)\.md(#[\w-]*)?\)", lambda m: f"]({m[1]}.html{m[2] or ''})", page.read_text())
    body = markdown.markdown(text, extensions=["tables", "fenced_code"])
    name = "index" if page.stem == "README" else page.stem
    body = body.replace('href="README.html', 'href="index.html')
    (out / f"{name}.html").write_text(f'<!DOCTYPE html><html><head><meta charset="utf-8"><title>kplconfig</title></head>'
                                      f'<body style="max-width:50em;margin:auto;font-family:sans-serif">{body}</body></html>')
PY
    [ -d docs/images ] && cp -r docs/images "$DIST/manual/"
    return 0
}

wine_prefix() {
    if [ ! -e "$WINEPREFIX/system.reg" ] || [ ! -d "$WINEPREFIX/dosdevices" ]; then
        log "making a Wine prefix in $WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
}

# Wine hands no QT_* variable of the caller to a Windows program: such settings go into the prefix's
# user environment instead. An empty value removes the setting.
wine_environment() {
    if [ -n "$2" ]; then
        wine reg add 'HKCU\Environment' /v "$1" /t REG_SZ /d "$2" /f
    else
        wine reg delete 'HKCU\Environment' /v "$1" /f
    fi >/dev/null 2>&1 || true
}

# Cross-built unit tests (ctest runs each through Wine), then the programs end to end.
test_project() {
    [ -e "$DIST/kpl.exe" ] || { log "nothing built: scripts/windows.sh build"; exit 1; }
    local started
    started=$(date +%s)
    wine_prefix
    # The tests find Qt, the runtime and the plugins where the programs do, and draw off screen; Wine
    # itself wants a display for the little it shows.
    local dist_windows folder
    dist_windows=$(winepath -w "$DIST")
    for folder in $(find "$BUILD/tests" "$BUILD/fuzz" -name '*.exe' -printf '%h\n' | sort -u); do
        printf '[Paths]\nPrefix = %s\nPlugins = plugins\nTranslations = translations\n' "${dist_windows//\\//}" >"$folder/qt.conf"
    done
    wine_environment QT_QPA_PLATFORM offscreen
    wineserver -k || true
    WINEPATH="$(winepath -w "$DIST");$(winepath -w "$PREFIX/bin")" \
        xvfb-run -a ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 300
    wine_environment QT_QPA_PLATFORM ""
    wineserver -k || true
    log "unit tests under Wine: $(($(date +%s) - started)) s"
    # The Linux programs stand for the controllers: the simulator on a pseudo-terminal and on TCP.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$JOBS" --target kpl >/dev/null
    /usr/bin/python3 tests/windows/wine_check.py programs build/src/main/kpl "$DIST"
    log "unit and end-to-end tests under Wine passed in $(($(date +%s) - started)) s"
}

version() { sed -n 's/^project(kplconfig VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt; }

package_project() {
    [ -e "$DIST/kpl.exe" ] || { log "nothing built: scripts/windows.sh build"; exit 1; }
    local v
    v=$(version)
    cp README.md "$DIST/README.txt"
    (cd "$BUILD" && rm -f "kplconfig-$v-windows-x64.zip" && cp -r dist "kplconfig-$v" &&
        zip -qr "kplconfig-$v-windows-x64.zip" "kplconfig-$v" && rm -rf "kplconfig-$v")
    makensis -V2 -DVERSION="$v" -DDIST="$(realpath "$DIST")" -DOUTFILE="$(realpath "$BUILD")/kplconfig-$v-setup.exe" \
        -DICON="$(realpath data/icons/kplconfig.ico)" scripts/windows-installer.nsi
    wine_prefix
    /usr/bin/python3 tests/windows/wine_check.py installer "$BUILD/kplconfig-$v-setup.exe"
    log "packaged: $BUILD/kplconfig-$v-setup.exe and $BUILD/kplconfig-$v-windows-x64.zip"
}

[ $# -gt 0 ] || set -- usage
for verb in "$@"; do
    case "$verb" in
    deps)
        install_tools
        private_apt
        build_qtbase
        build_sodium
        build_openssl
        build_mosquitto
        ;;
    build) install_tools; build_project ;;
    test) install_tools; test_project ;;
    package) install_tools; package_project ;;
    *)
        echo "usage: scripts/windows.sh deps|build|test|package..." >&2
        exit 2
        ;;
    esac
done
