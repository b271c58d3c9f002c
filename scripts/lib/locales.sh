# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by scripts/install-deps and scripts/bench (from the repository root).
#
# qv_wanted_locales: generates the locales the tests and benchmarks run under when they are
# missing: de_DE (the gui tests' German session; histories written on a German desktop)
# and en_US (histories written under US English). C.UTF-8 comes with the C library.
qv_wanted_locales() {
  local sudo="" name generate=0
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  for name in de_DE en_US; do
    locale -a 2>/dev/null | grep -qix "${name}.utf-\?8" && continue
    $sudo sed -i "s/^# *\(${name}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    generate=1
  done
  [ "$generate" = 0 ] || $sudo locale-gen >/dev/null
}
