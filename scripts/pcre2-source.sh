#!/usr/bin/env bash
# Fetches Debian's PCRE2 source tarball and unpacks it into DIR, for the Windows build to
# cross-compile. The machine's own package sources are copied as deb-src entries into a
# private apt folder, so that the system's apt configuration is left as it is.
# Usage: scripts/pcre2-source.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: $0 DIR}
if [ -f "$target/CMakeLists.txt" ]; then exit 0; fi

work=build/apt
rm -rf "$work"
mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
work=$(cd "$work" && pwd)

# The enabled package sources of this machine, turned into source entries.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$work/sources.list.d/src.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$work/sources.list.d/$(basename "$sources")"
done

options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/sources.list.d"
         -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -qq)
# apt drops to its own user for downloads; that user cannot write into our build folder.
[ "$(id -u)" -eq 0 ] && options+=(-o "APT::Sandbox::User=root")

echo "Fetching the PCRE2 source package"
apt-get "${options[@]}" update
(cd "$work/download" && apt-get "${options[@]}" source --download-only --tar-only pcre2)

tarball=$(ls "$work"/download/pcre2_*.orig.tar.* | head -n 1)
rm -rf "$target"
mkdir -p "$target"
tar -xf "$tarball" -C "$target" --strip-components=1
rm -rf "$work"
echo "PCRE2 source in $target"
