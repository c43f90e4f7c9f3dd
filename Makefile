# Entry points for a fresh machine. `make test` installs what the build needs,
# configures, builds and runs every test.
PRESET ?= $(if $(CI),ci,dev)
JOBS   ?= $(shell nproc)

.PHONY: deps configure build test bench clean

deps:
	scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
