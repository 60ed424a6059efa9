# ocrutil - convenience targets over CMake.
#
#   make test    build and run the native test suite (build/)
#   make check   the whole matrix: native Release, ASan+UBSan, valgrind,
#                i686 Linux, the Windows DLL with its tests under Wine, and
#                a short fuzz run of every target (FUZZ_CHECK_SECONDS each,
#                where clang with libFuzzer is installed)
#   make bench   build and run the benchmarks (build-bench/)
#   make demo    render the sample page and run `ocrutil page` on it (build/demo/)
#   make accuracy  `ocrutil page` against Tesseract alone on the corpus
#                (build/accuracy/table.md and accuracy.png)
#   make fuzz    run every fuzz target for FUZZ_SECONDS each (build-fuzz/,
#                clang with libFuzzer, ASan and UBSan)
#   make format  clang-format every source file
#   make clean   remove every build directory
#
# Each target first makes sure its packages are installed (scripts/deps.sh).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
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

check: deps check-native check-asan check-valgrind check-i686 check-windows check-fuzz

check-native check-asan check-valgrind: deps-native
check-i686 check-windows: deps

check-native:
	$(call leg,build-release,-DCMAKE_BUILD_TYPE=Release -DOCRUTIL_WERROR=ON -DOCRUTIL_BUILD_BENCH=ON)

check-asan:
	$(call leg,build-asan,-DCMAKE_BUILD_TYPE=Debug -DOCRUTIL_WERROR=ON -DOCRUTIL_SANITIZE=ON -DOCRUTIL_WITH_TESSERACT=OFF,ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1)

# The native Debug suite under valgrind's memcheck; tests labelled slow
# (long exhaustive runs) and script (CMake scripts, not our programs) are
# left out.
check-valgrind:
	$(CMAKE) -S . -B build-valgrind $$(test -f build-valgrind/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=Debug -DOCRUTIL_WERROR=ON -DOCRUTIL_MEMCHECK=ON -DOCRUTIL_WITH_TESSERACT=OFF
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

# Each target starts from a copy of its committed corpus and regression
# cases and keeps what it finds in build-fuzz/corpus/<name>; a failing input
# lands in build-fuzz/crashes/ (once fixed, add it to
# fuzz/regressions/<name>/, where every build replays it as a test).
# $(call fuzz_run,seconds)
define fuzz_run
	CC=clang CXX=clang++ $(CMAKE) -S . -B build-fuzz $$(test -f build-fuzz/CMakeCache.txt || echo "$(GEN)") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCRUTIL_FUZZ=ON -DOCRUTIL_SANITIZE=ON -DOCRUTIL_BUILD_TESTS=OFF -DOCRUTIL_BUILD_TOOLS=OFF
	$(CMAKE) --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/crashes
	@for f in build-fuzz/bin/fuzz_*; do \
	  name=$${f##*/fuzz_}; mkdir -p build-fuzz/corpus/$$name; \
	  for seeds in fuzz/corpus/$$name fuzz/regressions/$$name; do \
	    [ -d $$seeds ] && cp -n $$seeds/* build-fuzz/corpus/$$name/ 2>/dev/null; \
	  done; \
	  echo "== $$name ($(1) s)"; \
	  "$$f" -max_total_time=$(1) -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/$$name- \
	    build-fuzz/corpus/$$name 2>build-fuzz/$$name.log || { tail -n 60 build-fuzz/$$name.log; exit 1; }; \
	  grep -E '^stat::number_of_executed_units|^Done' build-fuzz/$$name.log; \
	done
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
	rm -rf build build-release build-asan build-valgrind build-i686 build-mingw build-bench build-fuzz
