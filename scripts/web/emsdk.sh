# Sourced by the web build's scripts: the surroundings Debian's emscripten needs.
#
# Qt's CMake reads emscripten's root from the file .emscripten of an "emsdk" folder
# named by EMSDK and runs <EMSDK>/<root>/emcc there to learn its version. Debian
# installs emscripten without such a folder, so a stand-in of a file and a link is
# made in the cache. emcc's optimiser runs on Node.js and needs Debian's acorn
# (node-acorn), which a Node.js other than Debian's finds only through NODE_PATH.
hororo_cache=${HORORO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hororo}
export EMSDK=$hororo_cache/emsdk
if [ ! -x "$EMSDK/emscripten/emcc" ]; then
  mkdir -p "$EMSDK/emscripten"
  echo "EMSCRIPTEN_ROOT = 'emscripten'" >"$EMSDK/.emscripten"
  ln -sf "$(command -v emcc)" "$EMSDK/emscripten/emcc"
fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
