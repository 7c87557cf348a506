# The two commands a user needs: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build run test bench fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only what the program needs: itself, the help file and a matching configuration.
run: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS) --target korvante helpfile configfile -- --no-print-directory >/dev/null
	@bash scripts/prepare-run.sh $(BUILD) run
	@cd run && ../$(BUILD)/korvante

# The tests, then the unit and screen tests once more under AddressSanitizer
# and UndefinedBehaviorSanitizer.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)-asan -DKORVANTE_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E '^e2e_'

bench: build
	@bash scripts/bench.sh $(BUILD)

fuzz:
	@bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD)
