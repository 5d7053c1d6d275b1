# The short commands: `make demo` runs the program against a daemon stand-in,
# `make check` builds both test configurations, runs every test, and fuzzes each reader briefly.
.PHONY: deps demo check build package bench fuzz fuzz-smoke format clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev

demo: build
	./scripts/demo.sh build/dev

check: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev
	ctest --preset dev
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan
	./scripts/fuzz.sh 20

package: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target package

# The program side by side with curl and jq against a fast loopback stand-in (bench/README.md).
bench: deps
	./scripts/bench.sh

# Every fuzz target for ten minutes (several at once); `make fuzz-smoke` for twenty seconds.
fuzz: deps
	./scripts/fuzz.sh 600

fuzz-smoke: deps
	./scripts/fuzz.sh 20

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
