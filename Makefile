# SPDX-License-Identifier: GPL-3.0-or-later
# The builds are the presets of CMakePresets.json (cmake --list-presets): debug-asan in build/test, clang
# in build/clang, release in build/release, tsan in build/tsan.
# make demo  - install what is missing, build optimised, run the demo
# make test  - install what is missing, build with sanitizers (warnings are errors), run every test and each
#              fuzz target once over its seeds
# make test-clang - build the core, the command-line tool and their tests with clang (sanitizers, warnings
#              are errors) and run those tests: the second compiler CI runs after make test
# make test-release - build optimised with the tests (warnings are errors), run the tests and check the
#              Debian package made from this build: the third build CI runs
# make test-tsan - ThreadSanitizer over the tests of the transfer's threads: the fourth
# make bench - build and run the benchmarks, then the side-by-side comparisons with other decoders, the
#              desktop program's start and pattern display, and ImageMagick for prepare
# make fuzz  - build the libFuzzer targets with clang
# make package - build optimised and make the Debian package build/release/purlgate_<version>_<arch>.deb

JOBS ?= $(shell nproc)
DEMO_DIR := build/release
FUZZ_DIR := build/fuzz

.PHONY: test test-clang test-release test-tsan demo bench fuzz package clean

# Each goal installs its own group of packages (scripts/install-deps.sh says which).
deps-%:
	@scripts/install-deps.sh $*

test: deps-test
	cmake --preset debug-asan
	cmake --build --preset debug-asan -j $(JOBS)
	ctest --preset debug-asan -j $(JOBS)

# Without the Qt programs: the core, purlgate-cli and their tests (the fuzz replays among them).
test-clang: deps-test
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

test-release: deps-test
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

# ThreadSanitizer over the threads that carry a transfer: only the core and their tests.
test-tsan: deps-test
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

demo: deps-build
	cmake --preset release -DPURLGATE_TESTS=OFF
	cmake --build --preset release -j $(JOBS)
	scripts/demo.sh $(DEMO_DIR)/purlgate-cli

bench: deps-bench
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPURLGATE_TESTS=OFF -DPURLGATE_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bench/colour_quality.py build/bench/purlgate-cli build/bench/quality
	PURLGATE_BENCH_PHOTOS=build/bench/quality/photos build/bench/purlgate_bench
	build/bench/purlgate_cli_start build/bench/purlgate-cli build/bench/purlgate_read_peer examples/heart.pat
	bench/make_inputs.sh build/bench/inputs >/dev/null
	build/bench/purlgate_peers build/bench/inputs 15 build/bench/purlgate-cli
	build/bench/purlgate_desktop_bench build/bench/inputs
	bench/prepare_vs_convert.sh build/bench/purlgate-cli build/bench/inputs

package: deps-build
	cmake --preset release -DPURLGATE_TESTS=OFF
	cmake --build --preset release -j $(JOBS)
	cd $(DEMO_DIR) && cpack -G DEB
	@ls $(DEMO_DIR)/purlgate_*.deb

fuzz: deps-fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPURLGATE_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

clean:
	rm -rf build demo-out
