#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
# Three at a time on two cores: the tests mostly wait (the bids' real pauses, pages, servers),
# and two at a time left the processors half idle.
ctest --output-on-failure -j3 "$@"
