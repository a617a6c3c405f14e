#!/bin/sh
# Installs the Debian packages the build needs, only those that are missing.
# Works as root without sudo; otherwise uses sudo.
set -e
pkgs="cmake make g++ pkg-config qt6-base-dev poppler-utils qt6-svg-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev"
# What the window tests need: fonts for the offscreen platform, and a
# virtual X server for the few that only a real X server shows.
pkgs="$pkgs fonts-dejavu-core xvfb xauth"
# Qt's own texts (dialogs, standard buttons) in the system's language.
pkgs="$pkgs qt6-translations-l10n"
[ -n "$QD_EXTRA_PACKAGES" ] && pkgs="$pkgs $QD_EXTRA_PACKAGES"
missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $missing
