#!/usr/bin/env bash
# The web build's tests, in Debian's Chromium, headless, driven through the DevTools
# protocol by puppeteer-core (from the npm registry, installed here by `npm ci` from the
# committed lock file; it downloads no browser): first the test programs that need no
# window (the models' and the charsets', built with emscripten) and the site's layout
# through ctest, then the site's tests against the site served by web/serve.py. The pages
# and their offline use are tried in Firefox ESR and WebKitGTK too, each on a private X
# server, or skipped, saying what is missing.
#
#   scripts/web/test.sh <web build folder>
#
# Screenshots of every page land in <web build folder>/test-shots.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
cd "$root/web/tests"
npm ci --no-audit --no-fund --loglevel=error
status=0
(cd "$build" && ctest --output-on-failure -j "${JOBS:-$(nproc)}") || status=1
rm -rf "$build/test-shots"
SITE="$build/site" SHOTS="$build/test-shots" node --test --test-concurrency=1 || status=1
exit $status
