#!/usr/bin/env bash
# Runs a command on the X server of DISPLAY with a window manager (openbox)
# framing its windows: the manager is started, the command waits until it
# has taken the screen, and the manager is ended with the command.
set -u
if ! command -v openbox >/dev/null 2>&1; then
  echo "with-window-manager.sh: openbox is not installed (scripts/packages.sh installs it)" >&2
  exit 1
fi
# On a busy machine openbox now and then fails to open a display that has
# just started ("Failed to open the display"); it is started again then.
up=
wm=
for _ in 1 2 3; do
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 1 400); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      up=1
      break
    fi
    if ! kill -0 "$wm" 2>/dev/null; then
      echo "with-window-manager.sh: openbox ended before it took the screen; started again" >&2
      break
    fi
    sleep 0.05
  done
  if [ -n "$up" ] || kill -0 "$wm" 2>/dev/null; then
    break
  fi
done
export MENULOOM_WINDOW_MANAGER_PID=$wm
if [ -z "$up" ]; then
  echo "with-window-manager.sh: openbox did not take the screen within 20 s" >&2
  kill "$wm" 2>/dev/null
  exit 1
fi
export MENULOOM_WINDOW_MANAGER=openbox
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
