#!/usr/bin/env bash
# The web site's tests: Debian's Chromium, headless, driven through the DevTools protocol
# by puppeteer-core (from the npm registry, installed here by `npm ci` from the committed
# lock file; it downloads no browser), against the site served by web/serve.py.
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
rm -rf "$build/test-shots"
SITE="$build/site" SHOTS="$build/test-shots" node --test --test-concurrency=1
