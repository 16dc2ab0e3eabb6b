/*
 * Standard skinned button; each construction registers its button class, whose factory builds a
 * fresh CStandardButton.
 */
#include "skin/CStandardButton.h"

CStandardButton::CStandardButton() {
    RegisterWindowClass();
}

void CStandardButton::RegisterWindowClass() {
    RegisterButtonClass(kStandardButtonClass, [] { return std::make_unique<CStandardButton>(); });
}
