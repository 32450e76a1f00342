#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages.txt that this machine lacks.
# Runs apt-get as root, else through sudo; downloads nothing any other way.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

missing=()
while read -r package probe; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    case "$probe" in
        cmd:*) command -v "${probe#cmd:}" >/dev/null 2>&1 || missing+=("$package") ;;
        pc:*) pkg-config --exists "${probe#pc:}" 2>/dev/null || missing+=("$package") ;;
        file:*) [[ -e "${probe#file:}" ]] || missing+=("$package") ;;
        *) echo "setup: unknown probe '$probe' for $package" >&2; exit 2 ;;
    esac
done < "$here/debian-packages.txt"

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: need root or sudo to install: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
