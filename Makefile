# Entry points for a fresh machine. `make test` installs what the build needs,
# configures, builds and runs every test; `make demo` plays the episode.
PRESET ?= $(if $(CI),ci,dev)
JOBS   ?= $(shell nproc)

.PHONY: deps configure build test demo bench soak clean

deps:
	scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# The whole episode played by the scripted child, on an optimised build and
# the placeholder asset pack (generated once, then cached in the build tree).
demo: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target episode asset_pack
	build/release/player/episode demo --assets build/release/assets --out build/release/demo

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# The long soak: a million seeded child and platform events over whole
# episodes (SOAK_SEEDS, SOAK_EVENTS, SOAK_FIRST_SEED change it).
soak: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target soak_tests asset_pack
	scripts/soak

clean:
	rm -rf build
