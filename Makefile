# The two commands a new user needs: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: setup build test play bench layouts clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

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
	rm -rf $(BUILD)
