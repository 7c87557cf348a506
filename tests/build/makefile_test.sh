#!/usr/bin/env bash
# The Makefile as a user of make and CMake expects it, with stand-ins for
# cmake and ctest that log their calls: CMAKE_FLAGS reach every configure
# where they change, the build tool gets no make-only options (a Ninja
# folder), make test prints no Entering/Leaving lines and runs ctest with
# --no-tests=error, and make clean removes every build folder.
# Usage: makefile_test.sh <source dir>
set -u
root=$1
# A make of its own, not the one that runs the tests (whose variables would
# reach these runs through the environment).
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_FLAGS BUILD JOBS
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bin=$scratch/bin
mkdir -p "$bin"
# cmake: logs, writes a cache on configure, and on --build runs make in the
# build folder, which runs a sub-make as the generated makefiles do.
cat >"$bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$scratch/log"
case "\$1" in
  --build) printf 'all:\n\t@\$(MAKE) -f Makefile.stub inner\ninner:\n\t@:\n' >"\$2/Makefile.stub"
           cd "\$2" && exec make -f Makefile.stub ;;
  -S) mkdir -p "\$4" && : >"\$4/CMakeCache.txt" ;;
esac
STUB
printf '#!/bin/sh\necho "ctest $*" >>"%s/log"\n' "$scratch" >"$bin/ctest"
chmod +x "$bin"/*
export PATH=$bin:$PATH
b=$scratch/b
mk() { (cd "$root" && make BUILD="$b" JOBS=2 "$@" 2>&1); }
configures() { grep -cE "^cmake -S \. -B $b( |\$)" "$scratch/log"; }

: >"$scratch/log"
mk build >/dev/null
mk build >/dev/null
[ "$(configures)" = 1 ] || fail "a second make build configured again: $(cat "$scratch/log")"
mk build CMAKE_FLAGS=-DKORVANTE_WERROR=ON >/dev/null
grep -q "^cmake -S . -B $b -DKORVANTE_WERROR=ON$" "$scratch/log" ||
  fail "changed CMAKE_FLAGS did not reach cmake: $(cat "$scratch/log")"
mk build CMAKE_FLAGS=-DKORVANTE_WERROR=ON >/dev/null
[ "$(configures)" = 2 ] || fail "the same CMAKE_FLAGS configured again"

dry=$(mk -n run)
grep 'cmake --build' <<<"$dry" | grep -q -- '--no-print-directory' &&
  fail "make run hands a make-only option to the build tool: $dry"

: >"$scratch/log"
out=$(mk test)
grep -E "(Entering|Leaving) directory" <<<"$out" && fail "make test printed directory lines"
[ "$(grep -c '^ctest .*--no-tests=error' "$scratch/log")" = 2 ] ||
  fail "ctest ran without --no-tests=error: $(grep ctest "$scratch/log")"
grep -q "^cmake -S . -B $b-asan -DKORVANTE_SANITIZE=ON" "$scratch/log" || fail "no sanitizer configure"

mkdir -p "$b" "$b-asan" "$b-release" "$b-clang" "$b-fuzz"
mk clean >/dev/null
for d in "$b" "$b-asan" "$b-release" "$b-clang" "$b-fuzz"; do
  [ -e "$d" ] && fail "make clean left $d"
done

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "Makefile: configure, run, test and clean as expected"
