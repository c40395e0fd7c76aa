#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# C++ (ctest), Node (data service through the stdio host) and end to end
# (the real app under Xvfb, driven by WebKitWebDriver).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

status=0
echo "== C++ tests"
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1

if [[ -f web/package.json ]]; then
  echo "== Node tests"
  (cd web && npm test) || status=1
  if grep -q '"e2e"' web/package.json; then
    echo "== End-to-end tests"
    (cd web && xvfb-run -a -s "-screen 0 1600x1000x24" npm run e2e) || status=1
  fi
fi
exit $status
