# Entry points for a fresh machine. `make test` installs what the build needs,
# configures, builds and runs every test; `make demo` plays the episode.
PRESET ?= $(if $(CI),ci,dev)
JOBS   ?= $(shell nproc)

.PHONY: deps configure build test format demo play bench fuzz soak golden clean

deps:
	scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# Mesa's shader cache on disk stays out of every test run, the episode
# processes the end-to-end tests start included (see tests/CMakeLists.txt).
test: build
	MESA_SHADER_CACHE_DISABLE=true ctest --preset $(PRESET) -j $(JOBS)

# Formats every C++ source of the tree in place with clang-format-14, the one
# version the format check (ctest label format) accepts.
format: deps
	cmake -DROOT=$(CURDIR) -DMODE=fix -P tools/FormatTree.cmake

# The whole episode played by the scripted child, on an optimised build and
# the placeholder asset pack (generated once, then cached in the build tree),
# with a picture of every step and a contact sheet of them.
demo: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target episode asset_pack
	build/release/player/episode demo --shots --assets build/release/assets --out build/release/demo

# The episode in a window, played by a person in real time, on the same
# optimised build and pack as the demo.
play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target episode asset_pack
	build/release/player/episode play --assets build/release/assets

# The performance report: every figure against its target in
# bench/REPORT.md, with the frame-cost chart bench/frame-cost.png. The
# Google Benchmark suites stay runnable alone: build/release/bench/*_bench.
bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target bench_report
	build/release/bench/report/bench_report
	@echo "report: bench/REPORT.md, chart: bench/frame-cost.png, scratch: build/release/bench/report-work"

# Every fuzz target built with clang and libFuzzer into build/fuzz, then run
# in parallel (FUZZ_JOBS at a time) for FUZZ_SECONDS each; new inputs and
# crashes stay in build/fuzz/fuzz-run.
FUZZ_SECONDS ?= 300
FUZZ_JOBS    ?= 6
fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DEPISODE_SANITIZE=ON -DEPISODE_LIBFUZZER=ON -DEPISODE_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The long soak: a million seeded child and platform events over whole
# episodes (SOAK_SEEDS, SOAK_EVENTS, SOAK_FIRST_SEED change it).
soak: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target soak_tests asset_pack
	scripts/soak

# The renderer's reference pictures, drawn anew on purpose (look at each
# before committing it).
golden: build
	EPISODE_UPDATE_GOLDEN=1 build/$(PRESET)/tests/engine_render_tests

clean:
	rm -rf build
