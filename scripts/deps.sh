#!/usr/bin/env bash
# Installs what building and testing ocrutil needs on a Debian machine.
#
#   scripts/deps.sh            everything `make check` needs (native, sanitizer,
#                              valgrind, i686 Linux, the Windows DLL under Wine,
#                              the bounded fuzz leg, and the demo's packages so
#                              that no page, recogniser or output test skips)
#   scripts/deps.sh native     only the native build and its tests
#   scripts/deps.sh tables     also the table generator's inputs (OpenCC)
#   scripts/deps.sh fuzz       also clang with libFuzzer (`make fuzz`)
#   scripts/deps.sh demo       also what `make demo` and `make accuracy` need:
#                              Leptonica for the tool's image work, FreeType
#                              and HarfBuzz with CJK fonts for the sample
#                              pages, Tesseract with the four scripts' data
#                              (and the vertical packs), libxml2 and
#                              nlohmann-json for the outputs and their tests,
#                              matplotlib and jsonschema, a word list
#
# Packages already present are skipped, so the script is cheap to run again.
# Installing needs root; without it the script names what is missing and fails.
set -euo pipefail

want="${1:-all}"

native=(g++ cmake ninja-build make pkg-config valgrind googletest libgtest-dev libbenchmark-dev clang-format)
i686=(g++-multilib)
# The posix thread model of MinGW-w64 (GoogleTest needs std::mutex).
windows=(g++-mingw-w64-i686 g++-mingw-w64-i686-posix wine wine32:i386)
tables=(opencc libopencc-data python3)
fuzz=(clang libclang-rt-dev)
demo=(libleptonica-dev libfreetype-dev libharfbuzz-dev libtesseract-dev tesseract-ocr
  tesseract-ocr-eng tesseract-ocr-chi-tra tesseract-ocr-chi-sim tesseract-ocr-jpn tesseract-ocr-kor
  tesseract-ocr-chi-tra-vert tesseract-ocr-chi-sim-vert tesseract-ocr-jpn-vert tesseract-ocr-kor-vert
  fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai fonts-ipafont fonts-nanum fonts-unfonts-core
  libxml2-dev nlohmann-json3-dev python3 python3-matplotlib python3-jsonschema wamerican)

pkgs=("${native[@]}")
case "$want" in
  native) ;;
  all) pkgs+=("${i686[@]}" "${windows[@]}" "${fuzz[@]}" "${demo[@]}") ;;
  tables) pkgs+=("${tables[@]}") ;;
  fuzz) pkgs+=("${fuzz[@]}") ;;
  demo) pkgs+=("${demo[@]}") ;;
  *) echo "deps.sh: unknown set '$want' (native, all, tables, fuzz, demo)" >&2; exit 2 ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'; }

need_i386=0
for p in "${pkgs[@]}"; do [[ "$p" == *:i386 ]] && need_i386=1; done

missing=()
for p in "${pkgs[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "deps.sh: these packages are missing: ${missing[*]}" >&2
  echo "deps.sh: run this script as root (sudo scripts/deps.sh $want) to install them." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$need_i386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
