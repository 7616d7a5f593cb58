# The two commands a new user needs: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The second build, with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD ?= build-sanitize
# The fuzz targets' build (clang with libFuzzer), and how long `make fuzz` runs each target.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
# CI's short smoke runs build the targets at -O1 with line tables: quicker to build, and a
# crash's stack still names the lines.
FUZZ_CXX_FLAGS ?= -O2 -g -DNDEBUG
# How many times `make crash-safety` kills a level-1 play, and how many of them the sanitizer
# build's test makes (its plays are several times slower).
KILLS ?= 300
SANITIZE_KILLS ?= 10

.PHONY: setup build test test-sanitize fuzz crash-safety play bench layouts clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Every test again on a build where a memory fault or undefined behaviour ends the run; -O1
# builds quickly and keeps the reports' stacks whole, and line tables (-g1) are all the
# reports' stacks need.
test-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DBT_SANITIZE=ON -DBT_BENCH=OFF \
	  -DBT_CRASH_SAFETY_KILLS=$(SANITIZE_KILLS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# Runs each fuzz target for FUZZ_SECONDS from its seed corpus in fuzz/corpus/.
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(FUZZ_CXX_FLAGS)" -DBT_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzzers -j$(JOBS)
	@scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Kills level-1 plays at random moments and checks the save after each kill; `make test` runs
# a short form of it.
crash-safety: build
	@$(BUILD)/crash-safety-test --game $(BUILD)/bullet-train --kills $(KILLS)

# On a fresh store of its own, so that every run shows what a first play stores.
play: build
	@rm -rf $(BUILD)/play-save
	@$(BUILD)/bullet-train play --save $(BUILD)/play-save

# The scenes (and track meshes) the layouts give; commit what changes.
layouts: build
	@$(BUILD)/bullet-train-layout content/layouts/*.json

bench: build
	@$(BUILD)/bullet-train-bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
