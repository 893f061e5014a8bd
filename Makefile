# Thin entry point: set-up, build, run and test. The real build lives in CMake.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-windows
WEB_BUILD  ?= build-web
# The address make run-web serves the site on.
WEB_HOST   ?= 127.0.0.1
WEB_PORT   ?= 8000
# A longer fuzzing session: seconds for each target (make fuzz).
FUZZ_SECONDS ?= 600
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all setup setup-package setup-test setup-bench build run test test-main test-asan test-fuzz fuzz bench \
        bench-sound package clean setup-windows windows test-windows setup-web setup-test-web web run-web test-web \
        bench-web bench-screen-reader bench-web-sound

all: build

# Each command installs what it needs and no more (see scripts/setup.sh): building and
# running, and beside that what the package, the tests or the benchmarks need.
setup:
	@./scripts/setup.sh build

setup-package:
	@./scripts/setup.sh package

setup-test:
	@./scripts/setup.sh test

setup-bench:
	@./scripts/setup.sh bench

setup-windows:
	@./scripts/setup.sh windows

setup-web:
	@./scripts/setup.sh web

setup-test-web:
	@./scripts/setup.sh test-web

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./haguni

# The sound-server tests skip where pulseaudio is not installed (scripts/setup.sh
# leaves it out where installing it would remove the desktop's own sound server);
# ctest only counts them as skipped, so the reason is said beside its summary.
SOUND_SKIP_NOTE := command -v pulseaudio >/dev/null || echo "The sound-server tests were skipped: pulseaudio \
is not installed, as scripts/setup.sh leaves it out beside the desktop's own sound server (PipeWire)."

test-main: build setup-test
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(SOUND_SKIP_NOTE)

$(ASAN_BUILD)/build.ninja: | setup
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DHORORO_SANITIZE=ON

test-asan: setup setup-test $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(SOUND_SKIP_NOTE)

# The fuzz targets build with clang and libFuzzer in a tree of their own.
$(FUZZ_BUILD)/build.ninja: | setup setup-test
	cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORORO_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++-14

test-fuzz: setup setup-test $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

# Each target for FUZZ_SECONDS, in a tree of its own that keeps what the targets
# find in build-fuzz-long/fuzz-work/<target>/corpus.
fuzz: setup setup-test
	cmake -S . -B $(FUZZ_BUILD)-long $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORORO_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DHORORO_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD)-long -j $(JOBS)
	cd $(FUZZ_BUILD)-long && ctest --output-on-failure

test: test-main test-asan test-fuzz

bench: build setup-bench
	./bench/startup.sh $(BUILD)

# The Debian package $(BUILD)/hororo_<version>_<arch>.deb.
package: build setup-package
	cmake --build $(BUILD) --target package

# How soon a play is heard and a music game's memory, against a private sound server.
bench-sound: build setup-bench
	./bench/sound.sh $(BUILD)

# The pack for 64-bit Windows and its installer $(WIN_BUILD)/dist/hororo-<version>-setup.exe,
# cross-built with MinGW-w64 against a Qt for Windows that the first run builds into
# ~/.cache/hororo (later runs reuse it); the data files come from the native build.
windows: setup setup-windows
	JOBS=$(JOBS) ./scripts/windows/build.sh $(WIN_BUILD) $(BUILD)

# The Windows tests under Wine, then the installer's test: a silent install into a fresh
# Wine prefix, every program's window, a game started from the launcher, the music
# heard, and a silent uninstall.
test-windows: windows
	JOBS=$(JOBS) ./scripts/windows/test.sh $(WIN_BUILD)

# The pack for the web browser: a static site in $(WEB_BUILD)/site (a page for each
# program, index.html the launcher), built with Debian's emscripten against a Qt for
# WebAssembly that the first run builds into ~/.cache/hororo (later runs reuse it); the
# data files come from the native build.
web: setup setup-web
	JOBS=$(JOBS) ./scripts/web/build.sh $(WEB_BUILD) $(BUILD)

# Serves the site on this machine and prints the address to open.
run-web: web
	/usr/bin/python3 web/serve.py $(WEB_BUILD)/site --host $(WEB_HOST) --port $(WEB_PORT)

# In headless Chromium: the models' and the charsets' tests and the site's layout, then every
# page (the programs' windows drawn, the launcher starting games), the site's server, and the
# pack installable and offline; the pages and their offline use in Firefox and WebKitGTK too.
test-web: web setup-test-web
	./scripts/web/test.sh $(WEB_BUILD)

# What a child's device downloads and waits for, in headless Chromium with the network
# at 10 Mbit/s and 40 ms: the bytes of each page's first visit and of the whole pack's,
# the launcher drawn, a further game from the cache, and each page's memory.
bench-web: web setup-test-web
	./scripts/web/bench.sh $(WEB_BUILD)

# What the screen readers' mirror costs in the browser: an update on mirubo's grid of
# faces, and the page's memory with and without its elements (figures, no target).
bench-screen-reader: web setup-test-web
	cd web/tests && npm ci --no-audit --no-fund --loglevel=error
	SITE=$(WEB_BUILD)/site node bench/web_screen_reader.mjs

# How soon a tap's sound starts in the browser (headless Chromium, the site's Web Audio
# recorded from outside).
bench-web-sound: web setup-test-web
	cd web/tests && npm ci --no-audit --no-fund --loglevel=error
	SITE=$(WEB_BUILD)/site node bench/web_sound.js

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(FUZZ_BUILD)-long $(WIN_BUILD) $(WEB_BUILD)
