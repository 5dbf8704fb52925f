#!/usr/bin/env bash
# The build takes the update server's address only over https, and no address that could end
# the quoted text of a stored script: configuring with another one stops with its message.
set -uo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

refused() {
  local setting=$1 address=$2 message=$3
  if cmake -S . -B "$scratch/build" -G Ninja "-D$setting=$address" >"$scratch/out" 2>&1; then
    echo "$setting=$address was taken"
    return 1
  fi
  grep -qF "$message" "$scratch/out" || { echo "$setting=$address: the message is missing"; cat "$scratch/out"; return 1; }
  rm -rf "$scratch/build"
}

refused RV_UPDATE_SERVER "http://update.example" "RV_UPDATE_SERVER must be an https address" || exit 1
refused RV_UPDATE_SERVER "https://update.example\" + x" "RV_UPDATE_SERVER must be a scheme, a host" || exit 1
refused RV_PARTNER_SERVER "https://a.example/p;x" "RV_PARTNER_SERVER must be a scheme, a host" || exit 1
echo "update addresses: plain http and texts that leave the quotes are refused"
