# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
# Most tests wait for events or for a program they started more than they compute: twice as
# many test programs as cores keep the cores busy.
TEST_JOBS ?= $(shell echo $$(( 2 * $(JOBS) )))
RUN_DIR  := build/run
TEST_DIR := build/test

.PHONY: deps test-deps run test build-run build-test install uninstall clean

deps:
	@scripts/install-deps run

test-deps:
	@scripts/install-deps test

build-run: deps
	@cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMAREL_TESTS=OFF >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)

build-test: test-deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMAREL_SANITIZE=ON -DLUMAREL_WERROR=ON -DLUMAREL_TESTS=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# Installs as `make install` does, then starts the installed Manager.
run: build-run
	@scripts/run-manager $(RUN_DIR)

test: build-test
	@cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

install: build-run
	@scripts/install-bundles $(RUN_DIR)

uninstall:
	@scripts/uninstall-bundles

clean:
	rm -rf build
