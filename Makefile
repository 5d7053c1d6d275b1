# The short commands: `make demo` runs the program against a daemon stand-in,
# `make check` builds both test configurations and the Windows program, runs every test (the
# Windows ones under Wine), and fuzzes each reader briefly.
.PHONY: deps demo check build package bench fuzz fuzz-smoke format clean

# Each target installs what it needs and no more (scripts/install-deps.sh names the purposes).
deps:
	./scripts/install-deps.sh

build:
	./scripts/install-deps.sh demo
	cmake --preset dev >/dev/null
	cmake --build --preset dev

demo: build
	./scripts/demo.sh build/dev

# The Windows program too: its unit tests and the end-to-end tests (label `windows`) under Wine.
# Wine's prefix is made first, so that the build's test discovery does not wait for it. Under
# load Wine now and then fails to start a program at all (status 1, nothing written), so a
# failed end-to-end test under Wine runs once more; a fault of the program fails both times.
# They run four at a time: eight Wine programs at once slow each other past their limits.
check:
	./scripts/install-deps.sh check
	cmake --preset dev -DTRELK_WINDOWS_BUILD=$(CURDIR)/build/windows >/dev/null
	cmake --build --preset dev
	ctest --preset dev -LE windows
	./scripts/wine-run cmd /c exit </dev/null >/dev/null
	cmake --preset windows >/dev/null
	cmake --build --preset windows
	ctest --preset windows
	ctest --preset dev -L windows --repeat until-pass:2 -j 4
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan
	./scripts/fuzz.sh 20

package:
	./scripts/install-deps.sh package
	cmake --preset release >/dev/null
	cmake --build --preset release --target package
	cmake --preset windows >/dev/null
	cmake --build --preset windows --target package

# The program side by side with curl and jq against a fast loopback stand-in (bench/README.md).
bench:
	./scripts/install-deps.sh bench
	./scripts/bench.sh

# Every fuzz target for ten minutes (several at once); `make fuzz-smoke` for twenty seconds.
fuzz:
	./scripts/install-deps.sh fuzz
	./scripts/fuzz.sh 600

fuzz-smoke:
	./scripts/install-deps.sh fuzz
	./scripts/fuzz.sh 20

format:
	./scripts/install-deps.sh format
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
