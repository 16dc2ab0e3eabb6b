#include "skin/CTaskListTipCtrl.h"

// The tip counts as transparent to hit tests, so pointer input goes past it.
int CTaskListTipCtrl::OnNcHitTest(platform::Point screenPoint) {
    (void)screenPoint;
    return platform::HTTRANSPARENT;
}
