# The three ways in: `make run`, `make test`, `make bench` (and `make fuzz`).
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: run test bench fuzz deps release format-check clean world-outline

deps:
	@bash scripts/install-deps.sh

# Only the program: no tests, no benchmarks, no test tools.
release: deps
	@cmake -S . -B build/release -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF \
	  -DZV_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target zorv-vantorra

run: release
	./build/release/app/zorv-vantorra $(ARGS)

format-check:
	@bash scripts/check-format.sh

test:
	@bash scripts/install-deps.sh --test
	@bash scripts/check-format.sh
	@cmake -S . -B build/test -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON \
	  -DZV_BENCH=OFF -DZV_WERROR=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench:
	@bash scripts/install-deps.sh --bench
	@cmake -S . -B build/bench -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF \
	  -DZV_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS) --target run_benchmarks

FUZZ_CC ?= clang-16
FUZZ_CXX ?= clang++-16
FUZZ_SECONDS ?= 60

fuzz:
	@bash scripts/install-deps.sh --fuzz
	@cmake -S . -B build/fuzz -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=$(FUZZ_CC) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DZV_FUZZ=ON -DZV_FUZZ_SECONDS=$(FUZZ_SECONDS) -DZV_TESTS=OFF -DZV_BENCH=OFF >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target run_fuzzers

# Makes the map's built-in outline (app/views/map/world_outline.bin) again from GSHHG with GMT;
# the builds only read the committed file.
world-outline:
	@bash scripts/install-deps.sh --world-outline
	@cmake -S . -B build/world-outline -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF \
	  -DZV_BENCH=OFF >/dev/null
	@cmake --build build/world-outline -j $(JOBS) --target make_world_outline
	@sh app/views/map/tools/make_world_outline.sh build/world-outline/app/views/map/make_world_outline \
	  app/views/map/world_outline.bin

clean:
	rm -rf build
