#pragma once
// The font map every text of this program is laid out with. It
// sits on a fontconfig set of its own: the system's configuration plus
// substitutes for the classic face names window layouts are written with
// ("宋体", "MS Mincho"), each mapped to an installed face with nearly the
// same metrics (ascent, descent, half-width Latin and full-width CJK
// advances), so that texts fit the boxes they were designed for. The
// system's configuration itself is left as it is.
namespace platform {

// Starts reading the system's font configuration and caches on a thread of
// its own (once per process), so that the reading overlaps what a program
// does before its first text: connecting to the display, reading its files.
// The first text waits for it. A program that never calls this reads the
// configuration with its first text.
void PrepareApplicationFonts();

// Makes that font map pango's default on the calling thread (once per
// thread; later calls return at once).
void UseApplicationFonts();

}  // namespace platform
