#pragma once
// The focus cue of the skinned controls: a two-tone frame, a dark line with
// a light line inside it, so that it stands out on light and dark pictures
// alike. Controls draw it last, over their own picture, and only while
// Window::ShowsFocusCue() holds, so a window used with the pointer alone
// looks exactly as its layout says.
#include "platform/Geometry.h"

namespace platform {
class Graphics;
}

// Frames rect (its outermost pixels) with the cue.
void DrawFocusCue(platform::Graphics& g, const platform::Rect& rect);
