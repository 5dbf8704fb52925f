# Thin words over the CMake presets. Each target first installs what it lacks.
JOBS ?= $(shell nproc)
DEPS := scripts/install-deps.sh

.PHONY: all linux windows asan demo bench fuzz test tidy format format-check clean

all: linux

linux:
	@bash $(DEPS) linux
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS)

asan:
	@bash $(DEPS) linux
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

windows:
	@bash $(DEPS) windows
	@bash scripts/pcre2-source.sh build/pcre2-src
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

# Fresh sample company databases under build/demo, then the updater over them.
demo:
	@bash $(DEPS) demo
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS)
	rm -rf build/demo
	build/linux/make_samples build/demo
	cd build/demo && ../linux/RV870B8L

# The speed ratios and peak memory, measured side by side (Linux).
bench: linux
	@bash $(DEPS) bench
	bash scripts/bench.sh

# The readers of outside input under libFuzzer, FUZZ_SECONDS each (not part of make test).
fuzz:
	@bash $(DEPS) fuzz
	bash scripts/fuzz.sh

# Every check, the builds included, counted in one closing line "N passed, N failed".
test:
	@bash $(DEPS) test
	JOBS=$(JOBS) bash scripts/run-tests.sh

# The sources that only the Windows build compiles as they stand: the windows/ folders of the
# code and the tests, and the files with a part of their own for Windows.
WINDOWS_ONLY = (src|tests)/(.*/)?windows/$(shell git ls-files '*.cpp' | xargs grep -l '_WIN32' | sed 's/^/|/' | tr -d '\n')

# clang-tidy with the checks of .clang-tidy over our sources in the Linux build's compile
# commands, then over the Windows-only sources in the Windows build's, parsed by clang for the
# MinGW target with MinGW's headers, in parallel. Not part of `make test`: it needs some 45
# processor minutes.
tidy:
	@bash $(DEPS) tidy
	cmake --preset linux >/dev/null
	run-clang-tidy-19 -clang-tidy-binary clang-tidy-19 -quiet -p build/linux -j $(JOBS) '$(CURDIR)/(src|tests|examples|bench)/'
	@bash scripts/pcre2-source.sh build/pcre2-src
	cmake --preset windows >/dev/null
	run-clang-tidy-19 -clang-tidy-binary clang-tidy-19 -quiet -p build/windows -j $(JOBS) \
	  -extra-arg=--target=x86_64-w64-mingw32 '$(CURDIR)/($(WINDOWS_ONLY))'

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

format-check:
	@bash $(DEPS) test
	@git ls-files -co --exclude-standard '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
