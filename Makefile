# Two entry points for a new machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test deps configure build fuzz clean

deps:
	@sh tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Only what the editor runs: the programs and the files beside them.
run: configure
	@cmake --build $(BUILD) -j$(JOBS) --target program_files
	@if [ -x $(BUILD)/bin/Quendal32 ]; then \
	  $(BUILD)/bin/Quendal32; \
	else \
	  echo "Built programs in $(BUILD)/bin:"; ls -1 $(BUILD)/bin 2>/dev/null | sed 's/^/  /'; \
	fi

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

fuzz:
	@QD_EXTRA_PACKAGES="clang libclang-rt-14-dev" sh tools/install-deps.sh
	@sh tools/fuzz.sh

clean:
	rm -rf $(BUILD)
