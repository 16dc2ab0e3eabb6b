# Every library the build looks up, in one place; scripts/install-deps.sh
# installs the Debian packages that provide them. The engine's (and the
# tests') are looked up in every tree, those of the user interface, the
# desktop and the benchmarks only where those are built (not in the
# sanitizer trees).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread system date_time)
# The layout documents.
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# The kernel's routing messages: the local interfaces as they change.
pkg_check_modules(LIBMNL REQUIRED IMPORTED_TARGET libmnl)
# JSON written by the command line and read by the tests that check it.
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
# BMP pictures: stb_image's decoder, a header compiled into one file of ours
# (its package's shared library and pkg-config file are not used, so nothing
# is loaded at start for it). Looked up in every tree for the decoder's fuzz
# target; imported, so its header is a system header to the warnings.
find_path(STB_IMAGE_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(StbImage::Header INTERFACE IMPORTED)
target_include_directories(StbImage::Header INTERFACE ${STB_IMAGE_INCLUDE_DIR})

if(NOT SCOUTREL_ENGINE_ONLY)
  # The window system on SDL2, with X11 and its shape extension beneath it;
  # drawing with cairo, text with pango on fontconfig.
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  pkg_check_modules(XEXT REQUIRED IMPORTED_TARGET xext)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
  pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo)
  pkg_check_modules(PANGOFT2 REQUIRED IMPORTED_TARGET pangoft2 fontconfig)
  # The accessibility bus: ATK objects (the AT-SPI bridge library that puts
  # them on the bus is loaded at run time, when there is a bus).
  pkg_check_modules(ATK REQUIRED IMPORTED_TARGET atk)
  # Wayland: the compositor's own requests where SDL makes none (the window's
  # pixels with alpha, activation), from the activation protocol's
  # description turned into C by wayland-scanner.
  pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
  pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
  pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
  # The desktop's mounts (GIO).
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
  if(SCOUTREL_BENCH)
    find_package(benchmark REQUIRED)
    # The start-up benchmark's first-paint watcher (the X damage extension).
    pkg_check_modules(XDAMAGE REQUIRED IMPORTED_TARGET xdamage)
  endif()
endif()
