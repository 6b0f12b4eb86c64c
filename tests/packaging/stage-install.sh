#!/usr/bin/env bash
# Installs the finished build into a fresh prefix for the checks that follow.
#   stage-install.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail
cmake=$1 build=$2 prefix=$3
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix"
