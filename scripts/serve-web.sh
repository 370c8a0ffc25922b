#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh) on 127.0.0.1 for playing.
#   scripts/serve-web.sh [PORT]   (default 8080), then open http://127.0.0.1:PORT/
set -euo pipefail
cd "$(dirname "$0")/.."
site=build/web/site
if [[ ! -f $site/lustrafel.wasm ]]; then
  echo "serve-web: no browser build in $site; run scripts/build-web.sh first" >&2
  exit 1
fi
exec /usr/bin/python3 web/server.py "$site" --port "${1:-8080}"
