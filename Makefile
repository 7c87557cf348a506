# The two commands a user needs: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Sub-makes (the build tool under cmake --build) do not announce every
# directory they enter.
MAKEFLAGS += --no-print-directory

.PHONY: all build run test release clang check-builds bench fuzz clean deps configure

all: build

# Debian packages a fresh machine lacks (installed as root, else the command
# to run is printed).
deps:
	@bash scripts/install-deps.sh

# Configures when the build folder is new or CMAKE_FLAGS differ from those of
# the last configure (kept in $(BUILD)/cmake-flags); options not named in
# CMAKE_FLAGS keep the values the build folder has.
configure:
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || [ "$$(cat $(BUILD)/cmake-flags 2>/dev/null)" != "$(CMAKE_FLAGS)" ]; then \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && printf '%s\n' "$(CMAKE_FLAGS)" >$(BUILD)/cmake-flags; \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the program needs: itself, the help file and a matching configuration.
run: deps
	@$(MAKE) configure >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target korvante helpfile configfile >/dev/null
	@bash scripts/prepare-run.sh $(BUILD) run
	@cd run && ../$(BUILD)/korvante

# The tests, then the unit and screen tests once more under AddressSanitizer
# and UndefinedBehaviorSanitizer.
test: deps
	@$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	@$(MAKE) configure BUILD=$(BUILD)-asan CMAKE_FLAGS="-DKORVANTE_SANITIZE=ON $(CMAKE_FLAGS)" >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS) -E '^(e2e_.*|layer_check|install_deps|makefile|missing_dependency)$$'

# A Release build with warnings as errors (CI builds it beside the tests).
release:
	@$(MAKE) configure BUILD=$(BUILD)-release CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release -DKORVANTE_WERROR=ON $(CMAKE_FLAGS)"
	cmake --build $(BUILD)-release -j $(JOBS)

# The same programs and tests built with clang (-O3, warnings as errors),
# where clang++ is installed.
clang:
	@$(MAKE) configure BUILD=$(BUILD)-clang CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DKORVANTE_WERROR=ON $(CMAKE_FLAGS)"
	cmake --build $(BUILD)-clang -j $(JOBS)

# What ships, tested (CI runs it after `make test`): every suite on the
# Release build (GCC -O3) and on the clang build, then the programs of all
# builds on the same situations, byte for byte.
check-builds: release
	cd $(BUILD)-release && ctest --output-on-failure --no-tests=error -j $(JOBS)
	@if command -v clang++ >/dev/null 2>&1; then \
	  $(MAKE) clang && cd $(BUILD)-clang && ctest --output-on-failure --no-tests=error -j $(JOBS); \
	else echo "clang++ not installed: no clang build"; fi
	@$(MAKE) build
	bash scripts/compare-builds.sh $(BUILD) $(BUILD)-release $$([ -d $(BUILD)-clang ] && echo $(BUILD)-clang)

bench: build
	@bash scripts/bench.sh $(BUILD)

fuzz:
	@bash scripts/fuzz.sh

# Every build folder: the tests', the sanitizer's, the Release and clang
# ones and the fuzz targets' (make fuzz builds in build-fuzz).
clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-release $(BUILD)-clang $(BUILD)-fuzz
