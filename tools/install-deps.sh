#!/bin/sh
# Installs the Debian packages the build needs, only those that are missing.
# Works as root without sudo; otherwise uses sudo.
set -e
pkgs="cmake make g++ pkg-config qt6-base-dev poppler-utils qt6-svg-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev"
# What the window tests need: fonts for the offscreen platform, and a
# virtual X server for the few that only a real X server shows.
pkgs="$pkgs fonts-dejavu-core xvfb xauth"
# Qt's own texts (dialogs, standard buttons) in the system's language, and
# Qt's linguist tools, which compile the Swedish texts the program adds.
pkgs="$pkgs qt6-translations-l10n qt6-l10n-tools"
# The locales the tests of the Swedish texts run under.
pkgs="$pkgs locales"
[ -n "$QD_EXTRA_PACKAGES" ] && pkgs="$pkgs $QD_EXTRA_PACKAGES"
missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi
# The Swedish locale (its messages, numbers and dates), generated once.
if ! locale -a 2>/dev/null | grep -qix 'sv_SE\.utf-\?8'; then
  echo "Generating the locale sv_SE.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q '^# *sv_SE.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(sv_SE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^sv_SE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "sv_SE.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
