#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing KORVANTE
# need and this machine lacks (`make run`, `make test` and .ci/run call it).
# Prints nothing when everything is there. Where it cannot install (not
# root, or no apt-get) it prints the command that would and stops with 1.
set -eu

missing=()
need() {  # need <Debian package> <test that succeeds when it is there>
  local package=$1
  shift
  "$@" >/dev/null 2>&1 || missing+=("$package")
}
has_file() {  # any of the given paths (globs) exists
  local pattern
  for pattern in "$@"; do
    compgen -G "$pattern" >/dev/null && return 0
  done
  return 1
}

need make command -v make
need g++ command -v g++
need cmake command -v cmake
need tmux command -v tmux
need clang command -v clang++
need clang-format command -v clang-format
need libgtest-dev has_file /usr/include/gtest/gtest.h
need libbenchmark-dev has_file /usr/include/benchmark/benchmark.h
need libcadical-dev has_file /usr/include/cadical.hpp
need libcadical-dev has_file '/usr/lib/*/libcadical.a' /usr/lib/libcadical.a
need nlohmann-json3-dev has_file /usr/include/nlohmann/json.hpp
need python3-jsonschema python3 -c 'import jsonschema'
need librsvg2-bin command -v rsvg-convert
need groff-base command -v groff

[ ${#missing[@]} -eq 0 ] && exit 0
# One name per package, in the order found.
packages=$(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++' | tr '\n' ' ')
packages=${packages% }

if ! command -v apt-get >/dev/null 2>&1; then
  echo "Missing: $packages (Debian package names); no apt-get here to install them." >&2
  echo "Install the same with this system's package manager, then run make again." >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing: $packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y $packages" >&2
  exit 1
fi
echo "Installing $packages" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q $packages
