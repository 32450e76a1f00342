# The two commands of the README, and the checks and benchmarks beside them.
# Every target installs what it needs first (tools/setup.sh).

JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
CTEST_FLAGS ?= --output-on-failure --timeout 600 -j$(JOBS)

.PHONY: setup configure build run test test-long package sanitize bench fuzz fuzz-corpus format check tidy

setup:
	@tools/setup.sh

configure: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The game alone (with its sounds and resources), without the tests and benchmarks;
# ARGS go to the program: make run ARGS="--listen 5501 --connect 5502".
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target quellorbs
	./$(BUILD)/quellorbs $(ARGS)

# The long runs (label "long": games played together kept in step for minutes) apart.
test: build
	cd $(BUILD) && ctest $(CTEST_FLAGS) -LE long

test-long: build
	cd $(BUILD) && ctest $(CTEST_FLAGS) -L long

# The Debian package, from a packager's build of its own (without the tests and benchmarks):
# $(PACKAGE_BUILD)/quellorbs_<version>_<architecture>.deb, and the executable's debug
# information beside it in quellorbs-dbgsym_<version>_<architecture>.ddeb.
PACKAGE_BUILD ?= build-package

package: setup
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# tests that start threads under ThreadSanitizer.
sanitize: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUELL_SANITIZE=address
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ctest $(CTEST_FLAGS) -LE long
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUELL_SANITIZE=thread
	cmake --build build-tsan -j$(JOBS)
	cd build-tsan && ctest $(CTEST_FLAGS) -L threads

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j$(JOBS)
	bench/run-all.sh build-bench

# The fuzz targets of fuzz/, built with clang, libFuzzer and the address and undefined
# sanitizers in build-fuzz/, each run FUZZ_SECONDS on a copy of its corpus (FUZZ_TARGETS
# names some of them; all by default). Inputs that found a fault stay in build-fuzz/fuzz-run.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_CMAKE_FLAGS = -DQUELL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) $(FUZZ_CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Writes the seed writer's inputs into the committed corpora of fuzz/corpus.
fuzz-corpus: setup
	cmake -S . -B $(FUZZ_BUILD) $(FUZZ_CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_seed_writer fuzz_datagram_seed_writer
	./$(FUZZ_BUILD)/fuzz/fuzz_seed_writer fuzz/corpus
	./$(FUZZ_BUILD)/fuzz/fuzz_datagram_seed_writer fuzz/corpus/datagram_reader

# Our C++ sources, as the formatter sees them.
SOURCES = find src tests bench tools fuzz -name '*.cpp' -o -name '*.h'

format: setup
	$(SOURCES) | xargs clang-format -i

# What CI holds the tree to besides the tests: the formatting of .clang-format, the
# include rules of tools/checks/include-rules.txt, and the desktop entry, the AppStream
# metadata and the manual page as their validators see them (the last two as the
# configuration fills them in), with no error and no warning.
check: configure
	$(SOURCES) | xargs clang-format --dry-run --Werror
	cmake --build $(BUILD) -j$(JOBS) --target include_check
	./$(BUILD)/tools/checks/include_check tools/checks/include-rules.txt src
	desktop-file-validate data/*.desktop 2>&1 | (! grep .)
	appstreamcli validate --no-net $(BUILD)/data/*.metainfo.xml
	LC_ALL=C.UTF-8 groff -man -ww -z $(BUILD)/data/quellorbs.6 2>&1 | (! grep .)

# clang-tidy with the checks of .clang-tidy over src/, from the build's compile commands.
tidy: configure
	run-clang-tidy -p $(BUILD) -j$(JOBS) -quiet '$(CURDIR)/src/'
