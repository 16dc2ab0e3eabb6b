#!/usr/bin/env bash
# Installs the Debian packages this project needs to build, test and run.
# Idempotent: it asks apt only when at least one package is missing, and it
# says what it installs and why when it cannot.
set -euo pipefail

packages=(
  # Tool chain.
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # Formatting: the tree is kept formatted with this version's rules.
  clang-format-14
  # Compiler cache: the three trees of ./test and repeated builds reuse objects.
  ccache
  # Engine; the kernel's routing messages (the local interfaces as they
  # change) through the netfilter project's minimal netlink library.
  libboost-dev libboost-thread-dev libboost-system-dev libboost-date-time-dev libmnl-dev
  # Layout documents.
  libpugixml-dev
  # JSON output of the command line and the tests that read it.
  nlohmann-json3-dev
  # User interface: window system, drawing and text, fonts (CJK for the
  # Chinese and Japanese layouts; a Ming face and a Mincho face whose
  # metrics match the faces the layouts name).
  libsdl2-dev libcairo2-dev libpango1.0-dev libx11-dev libxext-dev
  # BMP pictures: the stb image header's BMP decoder, compiled into the
  # program (the package's shared library is not used).
  libstb-dev
  # Wayland: the activation protocol's description, turned into C by
  # wayland-scanner, for bringing the window back on request.
  libwayland-dev wayland-protocols
  # The desktop's mounts (GIO's volume monitor).
  libglib2.0-dev
  fonts-dejavu-core fonts-noto-cjk fonts-arphic-uming fonts-ipafont-mincho
  # The window on the accessibility bus: ATK objects, and the bridge library
  # that puts them on AT-SPI (loaded at run time when there is a bus).
  libatk1.0-dev libatk-bridge2.0-0
  # Tests and benchmarks.
  libgtest-dev libgmock-dev libbenchmark-dev
  # The start-up benchmark's first-paint watcher (the X damage extension).
  libxdamage-dev
  xvfb xauth xdotool x11-utils iproute2 libcap2-bin procps psmisc
  # Keyboard and screen-reader tests: the clipboard read back, a private
  # session bus with the accessibility bus, and the reader's own library.
  xclip dbus-daemon at-spi2-core python3-pyatspi
  # A real window manager for the window tests that move the window.
  openbox
  # A Wayland compositor for the window tests on Wayland: sway headless,
  # with Xwayland for X11 clients, wayvnc for real seat input, grim for
  # screenshots, and python3 for the tests' small VNC client.
  sway xwayland wayvnc grim python3
  # The diagnosis reads the firewall rules with nft; the lab tests write some.
  nftables
  # Installation and the Debian package: the package tools with the shared
  # library dependency scan, the checkers of the desktop entry, the AppStream
  # metadata, the manual page and the package itself, and the completion
  # framework the completion script is written for.
  dpkg-dev file lintian desktop-file-utils appstream man-db groff-base bash-completion
  # hardening-check (in devscripts): the installed program and helper carry
  # the hardening Debian builds its packages with.
  devscripts
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing missing Debian packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "install-deps: these packages are missing and this user is not root (and sudo is not available):" >&2
    echo "  ${missing[*]}" >&2
    echo "install-deps: run as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update; then
  echo "install-deps: 'apt-get update' failed; check the network and the apt sources." >&2
  exit 1
fi
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "install-deps: 'apt-get install' failed for: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: done."
