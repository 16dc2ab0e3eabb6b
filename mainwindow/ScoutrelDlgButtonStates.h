#pragma once
// The states of the main window's controls. Each state names only the
// controls it changes; the others keep what they had.
#include <optional>

enum ButtonState : int {
    ButtonStateInitial = 0,
    ButtonStateSearching = 1,
    ButtonStateSearchDone = 2,
    ButtonStateSelected = 3,
    ButtonStateUnselected = 4,
    // A countdown the window starts by itself for a network that appeared:
    // like ButtonStateSearching, but Log In and My Storage keep what the
    // selection gave them.
    ButtonStateSearchingAgain = 5,
};

// One row of the table: for the countdown text whether it is shown, for the
// buttons whether they are enabled; an empty value leaves the control as it is.
struct ButtonStateRow {
    std::optional<bool> bStatusTextShown;  // 2106
    std::optional<bool> bCloseEnabled;     // 2103
    std::optional<bool> bLoginEnabled;     // 2107
    std::optional<bool> bRefreshEnabled;   // 2108
    std::optional<bool> bStorageEnabled;   // 2109
};

// The row of a state; a number outside 0..5 changes nothing.
ButtonStateRow GetButtonStateRow(int state);
