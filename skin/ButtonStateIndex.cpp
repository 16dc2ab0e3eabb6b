/*
 * Maps a button's visual flags to a picture index in its state strip, chosen by strip length;
 * four-state strips rank disabled over pressed over hover, and unsupported counts give
 * kNoStatePicture.
 */
#include "skin/ButtonStateIndex.h"

namespace {

int FourStateIndex(const ButtonVisualState& state) {
    if (state.disabled) {
        return 3;
    }
    if (state.pressed) {
        return 2;
    }
    if (state.hover) {
        return 1;
    }
    return 0;
}

}  // namespace

int ChooseButtonStateIndex(int statusCount, const ButtonVisualState& state) {
    switch (statusCount) {
        case 2:
            return state.checked ? 1 : 0;
        case 4:
            return FourStateIndex(state);
        case 5:
            // Five pictures: checked shows the fifth whatever the other flags.
            return state.checked ? 4 : FourStateIndex(state);
        default:
            return kNoStatePicture;
    }
}

int ChooseCheckBoxStateIndex(int statusCount, const ButtonVisualState& state) {
    switch (statusCount) {
        case 2:
            return state.checked ? 1 : 0;
        case 8:
            // Eight pictures: checked adds 4, so checked and hovered gives 5.
            return (state.checked ? 4 : 0) + FourStateIndex(state);
        default:
            return kNoStatePicture;
    }
}
