#!/usr/bin/env bash
# Installs what is missing (Debian packages, npm packages), then builds the
# front end and the native shell into build/. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libwebkit2gtk-4.1-dev libgtk-3-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libsodium-dev
  libcurl4-openssl-dev libssl-dev libbrotli-dev libgtest-dev googletest
  webkit2gtk-driver xvfb xauth dbus-x11 fonts-noto-cjk fonts-noto-color-emoji xdg-utils
  clang-14 libclang-rt-14-dev
  nodejs npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from outside Debian on this machine; keep those.
if command -v node >/dev/null && command -v npm >/dev/null; then
  tmp=(); for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || tmp+=("$p"); done; missing=("${tmp[@]}")
fi
if ((${#missing[@]})); then
  SUDO=""; [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The front end needs Node.js 20.9 or newer (the minimum of Next.js); Debian
# 12's own nodejs package is 18, too old.
NODE_MIN=20.9.0
node_version=$(node --version 2>/dev/null | sed 's/^v//') || node_version=""
if [[ -z $node_version ]] || [[ $(printf '%s\n' "$NODE_MIN" "$node_version" | sort -V | head -1) != "$NODE_MIN" ]]; then
  echo "error: Node.js ${NODE_MIN} or newer is needed; found: ${node_version:-none} ($(command -v node || echo 'no node on PATH'))." >&2
  echo "Debian 12's nodejs package is 18. Install Node.js 20 LTS or newer, for example from" >&2
  echo "NodeSource (https://deb.nodesource.com, package nodejs) or https://nodejs.org," >&2
  echo "make sure 'node --version' answers v20.9 or later, then run this script again." >&2
  exit 1
fi

# Front end: npm packages, then the static export into web/out.
if [[ -f web/package.json ]]; then
  if [[ ! -d web/node_modules ]] || [[ web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
    (cd web && npm ci --no-audit --no-fund)
  fi
  (cd web && npm run build)
fi
node tools/build-connector.mjs  # the calendar connector's bundle, which the native build embeds

# Native shell.
GEN=(); command -v ninja >/dev/null && GEN=(-G Ninja)
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j"$(nproc)"
