# ocrutil - convenience targets over CMake.
#
#   make test    build and run the native test suite (build/)
#   make check   the whole matrix: native Release, ASan+UBSan, valgrind,
#                i686 Linux, the Windows DLL with its tests under Wine, and
#                a short fuzz run of every target (FUZZ_CHECK_SECONDS each,
#                where clang with libFuzzer is installed); the legs run side
#                by side (scripts/check.sh), each leg's output in
#                build-logs/<leg>.log, and a table of their wall times ends
#                the run
#   make bench   build and run the benchmarks (build-bench/)
#   make demo    render the sample page and run `ocrutil page` on it (build/demo/)
#   make fuzz    run every fuzz target for FUZZ_SECONDS each (build-fuzz/,
#                clang with libFuzzer, ASan and UBSan)
#   make format  clang-format every source file
#   make clean   remove every build directory
#
# Each target first makes sure its packages are installed (scripts/deps.sh).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Legs of `make check` at once, each with JOBS jobs: half the cores, from 2
# to all 6.  The legs are busy on every core most of the time, so more of
# them at once than that only crowd the processor (on 2 cores all six at
# once took a minute longer than two); what they gain is the cores one leg
# leaves idle while it links, starts Wine or runs its last long test.  A
# running leg takes about 0.5 GiB a job: lower it where memory is short.
CHECK_LEGS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); n=$$((n / 2)); \
  [ $$n -lt 2 ] && n=2; [ $$n -gt 6 ] && n=6; echo $$n)
FUZZ_SECONDS ?= 300
FUZZ_CHECK_SECONDS ?= 20
CMAKE ?= cmake
CTEST ?= ctest
GEN = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# configure/build/run one leg: $(call leg,dir,cmake-args[,ctest-env]).  The
# generator is chosen only when the directory is first configured (ninja
# may have been installed since).
define leg
	$(CMAKE) -S . -B $(1) $$(test -f $(1)/CMakeCache.txt || echo "$(GEN)") $(2)
	$(CMAKE) --build $(1) -j $(JOBS)
	cd $(1) && $(3) $(CTEST) --output-on-failure -j $(JOBS)
endef

.PHONY: test check check-native check-asan check-valgrind check-i686 check-windows check-fuzz fuzz-bounded bench fuzz demo format clean deps deps-native deps-fuzz deps-demo

deps-native:
	@bash scripts/deps.sh native

deps:
	@bash scripts/deps.sh all

deps-fuzz:
	@bash scripts/deps.sh fuzz

test: deps-native
	$(call leg,build,-DCMAKE_BUILD_TYPE=RelWithDebInfo)

# The legs side by side, longest first; `make check-<leg>` runs one alone
# with its output on the terminal.
check: deps
	@JOBS=$(JOBS) CHECK_LEGS=$(CHECK_LEGS) bash scripts/check.sh

check-native check-asan check-valgrind: deps-native
check-i686 check-windows: deps

check-native:
	$(call leg,build-release,-DCMAKE_BUILD_TYPE=Release -DOCRUTIL_WERROR=ON -DOCRUTIL_BUILD_BENCH=ON)

check-asan:
	$(call leg,build-asan,-DCMAKE_BUILD_TYPE=Debug -DOCRUTIL_WERROR=ON -DOCRUTIL_SANITIZE=ON -DOCRUTIL_WITH_TESSERACT=OFF,ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1)

# The native Debug suite under valgrind's memcheck; tests labelled slow
# (long exhaustive runs) and script (CMake scripts, not our programs) are
# left out.  Debug (assertions on) at -O1, which valgrind's manual advises
# for speed (-O1 works well; -O2 and above may report uninitialised values
# that are not): at -O0 every small accessor is a call, and memcheck takes
# twenty to thirty times as long over the pool and tree tests.
VALGRIND_BUILD = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
check-valgrind:
	$(CMAKE) -S . -B build-valgrind $$(test -f build-valgrind/CMakeCache.txt || echo "$(GEN)") $(VALGRIND_BUILD) -DOCRUTIL_WERROR=ON -DOCRUTIL_MEMCHECK=ON -DOCRUTIL_WITH_TESSERACT=OFF
	$(CMAKE) --build build-valgrind -j $(JOBS)
	cd build-valgrind && $(CTEST) -T memcheck -LE 'slow|script' --output-on-failure -j $(JOBS)

# The toolchain files are named by absolute path: the cache keeps the path
# as given on every configure, and the install test hands it on to a
# consumer configured in another directory.
check-i686:
	$(call leg,build-i686,-DCMAKE_BUILD_TYPE=Release -DOCRUTIL_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i686-linux.cmake)

# Cross-built with MinGW-w64; CTest runs every program under Wine in a
# prefix of build-mingw/ (warmed and stopped by the wine_start/wine_stop
# fixtures, so a plain `ctest` there does the same).
check-windows:
	$(call leg,build-mingw,-DCMAKE_BUILD_TYPE=Release -DOCRUTIL_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake)

bench: deps-native
	$(CMAKE) -S . -B build-bench $$(test -f build-bench/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=Release -DOCRUTIL_BUILD_BENCH=ON -DOCRUTIL_BUILD_TESTS=OFF
	$(CMAKE) --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Builds the fuzz targets, then runs each for the given time, JOBS at
# once (scripts/fuzz_run.sh: corpus, crashes and logs in build-fuzz/).
# $(call fuzz_run,seconds)
define fuzz_run
	CC=clang CXX=clang++ $(CMAKE) -S . -B build-fuzz $$(test -f build-fuzz/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCRUTIL_FUZZ=ON -DOCRUTIL_SANITIZE=ON -DOCRUTIL_BUILD_TESTS=OFF -DOCRUTIL_BUILD_TOOLS=OFF
	$(CMAKE) --build build-fuzz -j $(JOBS)
	@JOBS=$(JOBS) bash scripts/fuzz_run.sh $(1)
endef

fuzz: deps-fuzz
	$(call fuzz_run,$(FUZZ_SECONDS))

# The bounded leg of make check, skipped (with a note) where clang cannot
# link a libFuzzer program.
check-fuzz:
	@if echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
	    | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then \
	  $(MAKE) --no-print-directory fuzz-bounded; \
	else echo "check-fuzz: no clang with libFuzzer here, fuzz leg skipped (scripts/deps.sh fuzz)"; fi

fuzz-bounded:
	$(call fuzz_run,$(FUZZ_CHECK_SECONDS))

# The README's first command: installs Leptonica, FreeType, a CJK font and
# Tesseract (scripts/deps.sh demo), builds everything, renders the sample
# page and runs `ocrutil page` on it; build/demo/ receives page.png and
# report.txt, build/demo/tesseract/ the same from Tesseract's reading.
# The sanitizer and valgrind legs leave Tesseract out (it is the tool's
# only, and its own memory is not ours to check).
demo: deps-demo
	$(CMAKE) -S . -B build $$(test -f build/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build build -j $(JOBS) --target ocrutil_demo
	@cat build/demo/report.txt
	@if [ -f build/demo/tesseract/report.txt ]; then \
	  echo; echo "==== read again by Tesseract (build/demo/tesseract/)"; cat build/demo/tesseract/report.txt; fi

deps-demo:
	@bash scripts/deps.sh demo

format:
	@git ls-files '*.c' '*.cpp' '*.h' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build build-release build-asan build-valgrind build-i686 build-mingw build-bench build-fuzz build-logs
