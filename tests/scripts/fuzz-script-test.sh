#!/usr/bin/env bash
# The fuzz script with stand-in targets: the session importer gets images
# from the program's own image writer and the metafile player small
# enhanced, placeable and old metafiles, all made for the run; whether the
# target passes or fails, the script's status is the target's and no
# temporary folder stays behind.
# Usage: fuzz-script-test.sh TOOLS
set -u
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tools="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A stand-in target: copies each corpus folder it is given, then ends with
# the status in $scratch/status.
mkdir "$scratch/bin" "$scratch/seen" "$scratch/tmp"
for n in fuzz_sessionimport fuzz_metafile fuzz_rtf; do
  cat >"$scratch/bin/$n" <<STUB
#!/usr/bin/env bash
i=0
for a; do case "\$a" in -*) ;; *) i=\$((i + 1)); cp -r "\$a" "$scratch/seen/$n.\$i" ;; esac; done
# As Qt does: without a runtime folder it makes one in the temporary folder.
runtime="\${XDG_RUNTIME_DIR:-\${TMPDIR:-/tmp}/runtime-stub}"
mkdir -p "\$runtime" && touch "\$runtime/stub-was-here"
exit "\$(cat "$scratch/status")"
STUB
  chmod +x "$scratch/bin/$n"
done

# bytes FILE OFFSET COUNT: the bytes at OFFSET as text.
bytes() { dd if="$1" bs=1 skip="$2" count="$3" status=none; }

for status in 0 3; do
  echo "$status" >"$scratch/status"
  for n in fuzz_sessionimport fuzz_metafile fuzz_rtf; do
    rm -rf "$scratch/seen/$n".*
    env -u XDG_RUNTIME_DIR TMPDIR="$scratch/tmp" "$top/scripts/fuzz" "$scratch/bin/$n" 1 "$tools" >/dev/null 2>&1
    got=$?
    [ "$got" = "$status" ] || fail "$n: status $got, the target's was $status"
    left="$(ls -A "$scratch/tmp")"
    [ -z "$left" ] || fail "$n: left behind in the temporary folder: $left"
  done
done

# What the targets were given (from the last round).
made_session="$scratch/seen/fuzz_sessionimport.2"
isos=("$made_session"/*.iso)
[ "${#isos[@]}" -ge 2 ] && [ -f "${isos[0]}" ] || fail "fuzz_sessionimport: no session images among its seeds"
for iso in "${isos[@]}"; do
  [ -f "$iso" ] || continue
  [ "$(bytes "$iso" 32769 5)" = CD001 ] || fail "$(basename "$iso"): no volume descriptor at sector 16"
done
if command -v isoinfo >/dev/null 2>&1 && [ -f "$made_session/joliet-rockridge.iso" ]; then
  isoinfo -J -f -i "$made_session/joliet-rockridge.iso" | grep -q "/Docs/Long File Name Number One.bin" ||
    fail "the Joliet image does not hold the long name"
fi
made_meta="$scratch/seen/fuzz_metafile.2"
for f in shapes.emf placeable.wmf plain.wmf; do
  [ -s "$made_meta/$f" ] || fail "fuzz_metafile: no seed $f"
done
# The first byte asks for the whole file; then each format's mark.
[ -s "$made_meta/shapes.emf" ] && [ "$(bytes "$made_meta/shapes.emf" 41 4)" = " EMF" ] ||
  fail "shapes.emf: no EMF signature"
[ -s "$made_meta/placeable.wmf" ] &&
  [ "$(bytes "$made_meta/placeable.wmf" 1 4 | od -An -tx1 | tr -d ' \n')" = d7cdc69a ] ||
  fail "placeable.wmf: no placeable key"
[ -s "$made_meta/plain.wmf" ] && [ "$(bytes "$made_meta/plain.wmf" 1 6 | od -An -tx1 | tr -d ' \n')" = 010009000003 ] ||
  fail "plain.wmf: no metafile header"
# A target without made seeds still gets its kept ones.
[ -d "$scratch/seen/fuzz_rtf.3" ] || fail "fuzz_rtf: its kept seeds were not passed"

[ "$failures" = 0 ] && echo "fuzz script: all checks passed"
exit $((failures > 0))
