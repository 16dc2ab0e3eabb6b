/*
 * Maps a state number to one row of optional control settings. An empty value (kKeep) leaves that
 * control as it was, and a number with no case gives a row of all empty values.
 */
#include "mainwindow/ScoutrelDlgButtonStates.h"

ButtonStateRow GetButtonStateRow(int state) {
    constexpr std::optional<bool> kKeep;
    switch (state) {
        case ButtonStateInitial:
            return {false, true, false, true, false};
        case ButtonStateSearching:
            return {true, kKeep, false, false, false};
        case ButtonStateSearchDone:
            return {false, kKeep, kKeep, true, kKeep};
        case ButtonStateSelected:
            return {kKeep, kKeep, true, kKeep, true};
        case ButtonStateUnselected:
            return {kKeep, kKeep, false, kKeep, false};
        case ButtonStateSearchingAgain:
            return {true, kKeep, kKeep, false, kKeep};
        default:
            // A default row has every member empty, so an unknown state changes no control.
            return {};
    }
}
