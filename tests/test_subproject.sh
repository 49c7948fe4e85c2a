#!/usr/bin/env bash
# Configures the project as a subproject of an outer one (add_subdirectory) and checks that
# every input is found from the project's own folder: nothing may be looked up in, or point
# into, the outer project's source folder.
#   test_subproject.sh SOURCE_DIR CMAKE GENERATOR
set -euo pipefail
src="$1" cmake="$2" generator="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
outer="$work/outer"
mkdir -p "$outer"
cat > "$outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Outer LANGUAGES CXX)
add_subdirectory("$src" vantorel)
CMAKE

if ! "$cmake" -S "$outer" -B "$work/build" -G "$generator" -DVRN_BUILD_TESTS=ON -DVRN_BUILD_BENCH=ON \
    > "$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "FAIL: the project does not configure as a subproject"
  exit 1
fi

# Compile definitions, include folders, test arguments and resource files name the project's
# own files, never the outer project's folder.
files=$(find "$work/build" \( -name compile_commands.json -o -name CTestTestfile.cmake -o -name '*.qrc' \) -type f)
wrong=$(grep -hoE -- "[^\"' ;<>]*$outer([^\"' ;<>]*)" $files | sort -u || true)
if [ -n "$wrong" ]; then
  echo "$wrong"
  echo "FAIL: the paths above point into the outer project's folder"
  exit 1
fi
echo "ok: configured as a subproject"
