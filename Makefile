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
#   make bench   build and run the benchmarks (build-bench/), then print
#                their ratios to the limits (BENCH_ARGS goes to every
#                program, e.g. --benchmark_repetitions=5), the library's
#                time in `ocrutil page` on each sample, and the batch's
#                pages a second by its number of workers
#   make demo    render the four samples, read each with `ocrutil page` (build/demo/)
#                and print the table of them
#   make accuracy  `ocrutil page` against Tesseract alone on the corpus
#                (build/accuracy/table.md and accuracy.png)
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

.PHONY: test check check-native check-asan check-valgrind check-i686 check-windows check-fuzz fuzz-bounded bench fuzz demo accuracy format clean deps deps-native deps-fuzz deps-demo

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

# BATCH_BENCH_JOBS="--jobs 1,2,4" keeps the batch benchmark off the cores
# that a shared machine's other users hold.
BATCH_BENCH_JOBS ?=

bench: deps-native
	$(CMAKE) -S . -B build-bench $$(test -f build-bench/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=Release -DOCRUTIL_BUILD_BENCH=ON -DOCRUTIL_BUILD_TESTS=OFF
	$(CMAKE) --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do [ -x "$$b" ] || continue; \
	  "$$b" --benchmark_out=$$b.json --benchmark_out_format=json $(BENCH_ARGS) || exit 1; done
	@echo "==== ratios to the limits (bench/ratios.py)"
	@python3 bench/ratios.py build-bench/bin/bench_*.json
	@# The library's time in `ocrutil page` with the truth recogniser, each sample.
	@python3 bench/page_library_time.py --ocrutil build-bench/bin/ocrutil --samples build-bench/samples
	@# `ocrutil batch` by its number of workers, on the corpus (16 pages a worker).
	python3 bench/batch_speedup.py --ocrutil build-bench/bin/ocrutil \
	  --render-page build-bench/bin/render_page --work build-bench/batch $(BATCH_BENCH_JOBS)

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

# The README's first command: installs Leptonica, FreeType, HarfBuzz, the
# CJK fonts and Tesseract with the four scripts' data (scripts/deps.sh
# demo), builds everything, renders the four samples (build/samples/) and
# reads each with `ocrutil page`, with the truth and with Tesseract, into
# build/demo/<sample>/ (Tesseract's reading in its tesseract/), then prints
# the table of them (build/demo/summary.txt).  The sanitizer and valgrind
# legs leave Tesseract out (it is the tool's only, and its own memory is
# not ours to check).
demo: deps-demo
	$(CMAKE) -S . -B build $$(test -f build/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build build -j $(JOBS) --target ocrutil_demo

deps-demo:
	@bash scripts/deps.sh demo

# Every page of the corpus (tools/make_corpus into build/corpus) read by
# `ocrutil page` with both recognisers and by Tesseract alone with L and
# L+eng, ACCURACY_JOBS pages at a time, scored by accuracy_score;
# build/accuracy/ receives table.md (per page and per script and direction,
# with the goals marked met or not met) and accuracy.png.  An unmet goal is
# a measurement and a reading ocrutil does not offer yet is marked missing;
# a broken run fails.
ACCURACY_JOBS ?= $(shell nproc 2>/dev/null || echo 2)

accuracy: deps-demo
	@rm -f build/accuracy/table.md build/accuracy/accuracy.png
	$(CMAKE) -S . -B build $$(test -f build/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build build -j $(JOBS)
	@set -e; \
	tools/make_corpus --render-page build/bin/render_page build/corpus; \
	/usr/bin/python3 tools/accuracy/run_pages.py --corpus build/corpus --bin build/bin \
	  --out build/accuracy --jobs $(ACCURACY_JOBS); \
	/usr/bin/python3 tools/accuracy/report.py build/accuracy

format:
	@git ls-files '*.c' '*.cpp' '*.h' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build build-release build-asan build-valgrind build-i686 build-mingw build-bench build-fuzz build-logs
