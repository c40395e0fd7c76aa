#!/usr/bin/env bash
# Installs what is missing (Debian packages, npm packages), then builds the
# front end and the native shell into build/. Safe to run again.
#
#   ./scripts/setup.sh               build/ as the app ships (run.sh)
#   ./scripts/setup.sh --test-hooks  build/ with the test hooks compiled in
#                                    (printing to PDF files, the start-up
#                                    benchmark's marks); test.sh and bench.sh
#
# Switching between the two rebuilds only what the hooks touch, and ccache
# hands back what was compiled before.
set -euo pipefail
cd "$(dirname "$0")/.."

test_hooks=OFF
case ${1:-} in
  --test-hooks) test_hooks=ON ;;
  "") ;;
  *) echo "usage: $0 [--test-hooks]" >&2; exit 2 ;;
esac

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  libwebkit2gtk-4.1-dev libgtk-3-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libsodium-dev
  libcurl4-openssl-dev libssl-dev libbrotli-dev libgtest-dev googletest
  webkit2gtk-driver xvfb xauth dbus-x11 fonts-noto-cjk fonts-noto-color-emoji xdg-utils poppler-utils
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

# shellcheck source=lib.sh
source scripts/lib.sh

# Front end: npm packages, then the static export into web/out. The export
# is built again only when a file it is built from changed (web/ without its
# tests, packages and outputs, and the Node.js version): the app embeds it,
# and a new export means a new asset catalogue and a relink.
web_inputs() {
  {
    node --version
    (cd web && find . \( -path ./node_modules -o -path ./out -o -path ./.next -o -path ./tests -o -path ./cache \
      -o -name '*.tsbuildinfo' -o -name next-env.d.ts \) -prune -o -type f -print0 | sort -z | xargs -0 sha256sum)
  } | sha256sum | cut -d' ' -f1
}

if [[ -f web/package.json ]]; then
  if [[ ! -d web/node_modules ]] || [[ web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
    timed "Set-up: npm packages" bash -c 'cd web && npm ci --no-audit --no-fund'
  fi
  stamp=web/.next/rasu-export-inputs
  inputs=$(web_inputs)
  if [[ ! -f web/out/index.html ]] || [[ $(cat "$stamp" 2>/dev/null) != "$inputs" ]]; then
    rm -f "$stamp"
    timed "Set-up: front-end build (web/out)" bash -c 'cd web && npm run build'
    echo "$inputs" >"$stamp"
  else
    echo "web/out is up to date with its sources; the front-end build is skipped."
  fi
fi
node tools/build-connector.mjs  # the calendar connector's bundle, which the native build embeds

# Native shell.
configure_build build "-DRASU_TEST_HOOKS=$test_hooks"
timed "Set-up: native build (build/)" cmake --build build -j"$(nproc)"
