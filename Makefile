# Entry points for playing, testing and benchmarking.
#   make play [ARGS="..."]   build the game alone and run it in a window
#   make test                build everything (tests, benchmarks) and run the tests
#   make asan                the tests again, built by clang with ASan + UBSan
#   make bench [BENCH_ARGS="..."]   build and run every benchmark
#   make clean

NPROC := $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
BENCH_ARGS ?=

BUILD_DIR := build
ASAN_DIR := build-asan

# Tests and benchmarks run with no screen and no sound device: GL comes from
# Mesa through EGL, audio goes to OpenAL Soft's null backend, and Mesa keeps
# its shader cache out of the home directory.
HEADLESS_ENV := MESA_SHADER_CACHE_DISABLE=true SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
# Leak checking on; UB reports with a stack so they can be traced.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# SDL unloads EGL, and with it Mesa's driver, when its video subsystem quits.
# The driver's one-time allocations then look leaked, from a module that can
# no longer be named, so no suppression can match them. Keeping both loaded
# for the test processes leaves them reachable and every real leak reported.
MULTIARCH := $(shell gcc -print-multiarch 2>/dev/null)
MESA_DRIVER := $(wildcard /usr/lib/$(MULTIARCH)/dri/swrast_dri.so)
ASAN_TEST_ENV := $(ASAN_ENV) $(if $(MESA_DRIVER),LD_PRELOAD="libEGL.so.1 $(MESA_DRIVER)")

CMAKE_CONFIGURE := cmake -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A hung test fails on its own instead of eating the whole CI budget, and a
# run that finds no tests at all is a failure, not a pass.
TEST_TIMEOUT ?= 300
CTEST_FLAGS := --output-on-failure --no-tests=error --timeout $(TEST_TIMEOUT) -j$(NPROC)

.PHONY: all setup configure build build-game play test asan bench clean

all: build

setup:
	scripts/setup

configure: setup
	$(CMAKE_CONFIGURE) -S . -B $(BUILD_DIR) -DPARCEL_SANITIZE=OFF -DPARCEL_BUILD_BENCH=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(NPROC)

# Only the executable and what it links: no test, benchmark or their
# precompiled headers.
build-game: configure
	cmake --build $(BUILD_DIR) -j $(NPROC) --target parcel

play: build-game
	$(BUILD_DIR)/parcel $(ARGS)

test: build
	env $(HEADLESS_ENV) ctest --test-dir $(BUILD_DIR) $(CTEST_FLAGS)

# g++ 12 miscompiles some coroutine forms (double frees that the sanitizer
# reports), so the sanitizer build uses clang. Test discovery runs the test
# binaries during the build, hence the sanitizer settings there too.
asan: setup
	env CC=clang CXX=clang++ $(CMAKE_CONFIGURE) -S . -B $(ASAN_DIR) \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DPARCEL_SANITIZE=ON -DPARCEL_BUILD_BENCH=OFF
	env $(HEADLESS_ENV) $(ASAN_ENV) cmake --build $(ASAN_DIR) -j $(NPROC)
	env $(HEADLESS_ENV) $(ASAN_TEST_ENV) ctest --test-dir $(ASAN_DIR) $(CTEST_FLAGS)

# Each bench/NAME.cpp builds to $(BUILD_DIR)/NAME. Every benchmark runs even
# when one fails; the failures are named at the end and fail the target.
bench: build
	@found=0; failed=""; \
	for src in bench/*.cpp; do \
	  [ -e "$$src" ] || continue; \
	  exe=$(BUILD_DIR)/$$(basename "$$src" .cpp); \
	  found=1; \
	  echo "== $$exe"; \
	  env $(HEADLESS_ENV) "$$exe" $(BENCH_ARGS) || failed="$$failed $$(basename "$$exe")(exit $$?)"; \
	done; \
	[ $$found = 1 ] || echo "bench: no benchmarks in bench/"; \
	if [ -n "$$failed" ]; then echo "bench: failed:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)

# ---- browser build ----------------------------------------------------------
#   make web         build-web/: index.html, parcel.js, parcel.wasm, parcel.data
#   make serve-web   serves build-web/ on 127.0.0.1 (WEB_PORT, default 8080), compressed
#   make test-web    the browser tests in headless Chromium (tests/web)
#   make bench-web   the page's first frame and frame rate
# The C libraries are built once from Debian's sources into a cache outside
# the clone (tools/web/build-deps.sh), keyed by library, version and how each
# is built.
WEB_DIR := build-web
WEB_PORT ?= 8080
WEB_JOBS ?= 4
WEB_ENV := NODE_PATH=/usr/share/nodejs WEB_DEPS_JOBS=$(WEB_JOBS)

.PHONY: web serve-web test-web bench-web

web: setup
	tools/web/setup.sh
	env $(WEB_ENV) tools/web/build-deps.sh $(WEB_DIR)/web-deps.cmake
	env $(WEB_ENV) emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -S . -B $(WEB_DIR) \
	  -DPARCEL_WEB_DEPS_FILE=$(abspath $(WEB_DIR))/web-deps.cmake
	env $(WEB_ENV) cmake --build $(WEB_DIR) -j $(NPROC)
	@tools/web/sizes.sh $(WEB_DIR)

serve-web: web
	node tools/web/serve.mjs $(WEB_DIR) $(WEB_PORT)

# The desktop program plays the same level for the score the browser must match.
# The glyph test runs again on the fonts the page ships (cut down to the
# game's characters).
test-web: web configure
	cmake --build $(BUILD_DIR) -j $(NPROC) --target parcel test_text
	env $(HEADLESS_ENV) PARCEL_FONT_ROOT=$(abspath $(WEB_DIR))/root $(BUILD_DIR)/test_text --gtest_filter='GlyphCoverageTest.*'
	cd tests/web && npm ci --prefer-offline --no-audit --no-fund --loglevel=error
	node tests/web/run.mjs $(WEB_DIR) $(BUILD_DIR)/parcel

# First frame and frame rate in headless Chromium (SwiftShader).
bench-web: web
	cd tests/web && npm ci --prefer-offline --no-audit --no-fund --loglevel=error
	node bench/web/measure.mjs $(WEB_DIR)
# ---- end of the browser build ------------------------------------------------
