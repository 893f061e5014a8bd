#!/usr/bin/env bash
# The web benchmark (bench/web.mjs) against the site of a web build, in Debian's
# headless Chromium driven by puppeteer-core (installed by `npm ci` from the committed
# lock file in web/tests, as for the tests; no browser is downloaded).
#
#   scripts/web/bench.sh <web build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
(cd "$root/web/tests" && npm ci --no-audit --no-fund --loglevel=error)
exec node "$root/bench/web.mjs" "$build/site"
