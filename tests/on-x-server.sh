#!/usr/bin/env bash
# Runs a command on an X server of its own and stops the server afterwards.
# Usage: on-x-server.sh WIDTHxHEIGHTxDEPTH command [arguments...]
#
# Xvfb picks a free display itself (-displayfd) and says which once it takes
# clients, so tests started side by side never race for one display number,
# as "xvfb-run -a" can. Only clients holding the cookie of this run connect;
# the cookie is a wildcard entry, so it also serves a client that sees
# another host name (a chroot).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 WIDTHxHEIGHTxDEPTH command [arguments...]" >&2
  exit 2
fi
screen="$1"
shift

work="$(mktemp -d "${TMPDIR:-/tmp}/menuloom-x.XXXXXX")"
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

: >"$work/Xauthority"
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
# family FFFF (any), no address, no display number, MIT-MAGIC-COOKIE-1
echo "ffff 0000 0000 0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" \
  | xauth -q -f "$work/Xauthority" nmerge -

Xvfb -displayfd 3 -auth "$work/Xauthority" -screen 0 "$screen" -nolisten tcp \
  3>"$work/display" >"$work/server.log" 2>&1 &
server=$!

# The number arrives with a newline once the server listens.
for _ in $(seq 1 600); do
  if grep -q . "$work/display" 2>/dev/null && [ "$(tail -c 1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "$0: the X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
display="$(head -n 1 "$work/display" | tr -d '[:space:]')"
if [ -z "$display" ]; then
  echo "$0: the X server named no display within 30 s:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

export DISPLAY=":$display" XAUTHORITY="$work/Xauthority"
# Not exec: the trap stops the server once the command ends.
set +e
"$@"
status=$?
set -e
exit "$status"
