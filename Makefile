# SPDX-License-Identifier: GPL-3.0-or-later
# make demo  - install what is missing, build optimised, run the demo
# make test  - install what is missing, build with sanitizers (warnings are errors), run every test and each
#              fuzz target once over its seeds
# make test-clang - build the core, the command-line tool and their tests with clang (sanitizers, warnings
#              are errors) and run those tests: the second compiler CI runs after make test
# make bench - build and run the benchmarks, then the side-by-side comparisons with other decoders, the
#              desktop program's start and pattern display, and ImageMagick for prepare
# make fuzz  - build the libFuzzer targets with clang
# make package - build optimised and make the Debian package build/release/purlgate_<version>_<arch>.deb

JOBS ?= $(shell nproc)
TEST_DIR := build/test
DEMO_DIR := build/release
FUZZ_DIR := build/fuzz
CLANG_DIR := build/clang

.PHONY: deps test test-clang demo bench fuzz package clean

deps:
	@scripts/install-deps.sh

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPURLGATE_SANITIZE=ON -DPURLGATE_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Without the Qt programs: the core, purlgate-cli and their tests (the fuzz replays among them).
test-clang: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DPURLGATE_SANITIZE=ON -DPURLGATE_WERROR=ON -DPURLGATE_GUI=OFF
	cmake --build $(CLANG_DIR) -j $(JOBS)
	cd $(CLANG_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

demo: deps
	cmake -S . -B $(DEMO_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPURLGATE_TESTS=OFF
	cmake --build $(DEMO_DIR) -j $(JOBS)
	scripts/demo.sh $(DEMO_DIR)/purlgate-cli

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPURLGATE_TESTS=OFF -DPURLGATE_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bench/colour_quality.py build/bench/purlgate-cli build/bench/quality
	PURLGATE_BENCH_PHOTOS=build/bench/quality/photos build/bench/purlgate_bench
	build/bench/purlgate_cli_start build/bench/purlgate-cli build/bench/purlgate_read_peer examples/heart.pat
	bench/make_inputs.sh build/bench/inputs >/dev/null
	build/bench/purlgate_peers build/bench/inputs 15 build/bench/purlgate-cli
	build/bench/purlgate_desktop_bench build/bench/inputs
	bench/prepare_vs_convert.sh build/bench/purlgate-cli build/bench/inputs

package: deps
	cmake -S . -B $(DEMO_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPURLGATE_TESTS=OFF
	cmake --build $(DEMO_DIR) -j $(JOBS)
	cd $(DEMO_DIR) && cpack -G DEB
	@ls $(DEMO_DIR)/purlgate_*.deb

fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPURLGATE_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

clean:
	rm -rf build demo-out
