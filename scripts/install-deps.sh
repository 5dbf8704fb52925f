#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need.
# Usage: scripts/install-deps.sh [linux|windows|test|demo|bench|fuzz|tidy]...
set -euo pipefail

packages_for() {
  case "$1" in
    linux) echo cmake ninja-build g++ googletest libpcre2-dev libncurses-dev pkg-config ;;
    windows) echo cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64 dpkg-dev bzip2 xz-utils ;;
    test) packages_for linux; packages_for windows
          echo clang-format tmux python3-dbfread libdbd-xbase-perl libxml2-utils strace xvfb xauth wget openssl \
               python3-aiosmtpd ;;
    demo) packages_for linux; echo tmux ;;
    bench) packages_for linux; echo time valgrind ;;
    # clang 16: the first whose front end gives libstdc++ 12 its std::source_location.
    fuzz) packages_for linux; echo clang-16 libclang-rt-16-dev ;;
    # The Windows-only sources are checked with MinGW's headers and the PCRE2 source's.
    tidy) packages_for linux; echo clang-tidy-19 g++-mingw-w64-x86-64-posix dpkg-dev bzip2 xz-utils ;;
    *) echo "unknown target: $1" >&2; exit 2 ;;
  esac
}

wanted=()
for target in "${@:-test}"; do
  for p in $(packages_for "$target"); do wanted+=("$p"); done
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "These packages are needed and this system has no apt-get: ${missing[*]}" >&2
  echo "Install them with the system's own package manager, then run make again." >&2
  exit 1
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
