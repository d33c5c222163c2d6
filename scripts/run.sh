#!/usr/bin/env bash
# Installs what is missing, builds Virelune and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh virelune
exec build/virelune
