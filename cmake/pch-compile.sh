#!/usr/bin/env bash
# The compiles that make or use a shared precompiled header (cmake/MorvaneFastCiBuild.cmake),
# through the compiler cache, so that the cache finds one clone's objects for a clone at another
# path:
# - clang writes the clone's path into a precompiled header, so the cache, which hashes the header
#   of every compile that uses it, would find those compiles only in the clone that made them.
#   Beside a header it makes, this writes "<header>.pch.sum": a checksum of what the header was
#   made from (its compile command and the content of every file the compile read) with the
#   clone's path left out; with CCACHE_PCH_EXTSUM the cache hashes that instead. The checksum is
#   written before the step ends (no compile can use the header earlier) and removed first, so
#   it never stands for an older header.
# - A compile that uses a header is told its source by an absolute path
#   (-Xclang -include -Xclang <build folder>/CMakeFiles/morvane_headers_<group>.dir/cmake_pch.hxx),
#   which the cache hashes as it stands (it makes only the paths of options it knows relative).
#   This names it relative to the build folder, where every compile runs.
# usage: pch-compile.sh <clone root> <compile command...>
set -euo pipefail
root=$1
shift
output=
depfile=
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -o) output=${args[i + 1]} ;;
    -MF) depfile=${args[i + 1]} ;;
  esac
done
# A compile that uses a header (the host target's own source among them), and GCC's headers
# (.gch, which the cache reads as text).
if [[ "$output" != *.pch ]] || [ -z "$depfile" ]; then
  for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
      "$PWD"/CMakeFiles/morvane_headers_*/cmake_pch.hxx) args[i]=${args[i]#"$PWD"/} ;;
    esac
  done
  exec "${args[@]}"
fi
rm -f "$output.sum"
"$@"
{
  printf '%s\n' "${args[@]}" | sed "s|$root|.|g"
  # The dependency file lists every file the compile read, after the header's own name and a colon:
  # about a thousand, summed by one sha256sum (a process per file took a minute of a busy core).
  sed -e 's/\\$//' "$depfile" | tr ' ' '\n' | grep -v -e '^$' -e ':$' |
    xargs -r -d '\n' sha256sum -- | sed "s|$root|.|g"
} | sha256sum | cut -d' ' -f1 >"$output.sum.new"
mv "$output.sum.new" "$output.sum"
