#!/usr/bin/env bash
# Runs a command on the X server of DISPLAY with a compositing manager
# (xcompmgr) drawing the windows, so that window opacity shows on the
# screen. The tests wait until the manager has taken the screen; it is
# ended with the command.
set -u
if ! command -v xcompmgr >/dev/null 2>&1; then
  echo "with-compositor.sh: xcompmgr is not installed (scripts/packages.sh installs it)" >&2
  exit 1
fi
xcompmgr >/dev/null 2>&1 &
cm=$!
export MENULOOM_COMPOSITOR=xcompmgr
"$@"
status=$?
kill "$cm" 2>/dev/null
wait "$cm" 2>/dev/null
exit $status
