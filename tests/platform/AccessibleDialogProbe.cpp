// A dialog of the toolkit's own controls on a real display, with the
// accessibility bridge running, for the screen-reader test
// (AccessibilityBusTest.py): a label, a list of three rows, an enabled and
// a disabled button. It prints what the user (or a reader) did, one line
// each: "command ID", "activated ROW", and "ready" once the window is made. A line "label TEXT" on its
// input changes the label; the dialog ends on Escape or end of input.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/AccessibilityBridge.h"
#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/DisplayHost.h"
#include "platform/ListView.h"

using namespace platform;

namespace {

class ProbeDialog : public Dialog {
public:
    Window* label = nullptr;
    ListView* list = nullptr;

protected:
    bool OnInitDialog() override {
        SetText("Probe Frame");
        label = CreateChild(std::make_unique<Window>(), Rect{10, 8, 200, 24}, WS_VISIBLE, 10, "Waiting 10s");
        label->SetAccessibleRole(AccessibleRole::StatusBar);
        list = CreateChild(std::make_unique<ListView>(), Rect{10, 30, 310, 150}, WS_VISIBLE, 20);
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list->InsertColumn(1, "Address", LVCFMT_LEFT, 160);
        for (int i = 3; i >= 1; --i) {
            list->InsertItem(0, "box-" + std::to_string(i));
            list->SetItemText(0, 1, "198.18." + std::to_string(i) + ".1");
        }
        CreateChild(std::make_unique<Button>(), Rect{10, 160, 90, 184}, WS_VISIBLE, 31, "Log In");
        auto* off =
            CreateChild(std::make_unique<Button>(), Rect{100, 160, 180, 184}, WS_VISIBLE, 32, "Storage");
        off->Enable(false);
        list->SetFocus();
        SetTimer(1, 50);
        Say("ready");
        return true;
    }
    bool OnCommand(int id, int code, Window* from) override {
        if (code == BN_CLICKED) Say("command " + std::to_string(id));
        return Dialog::OnCommand(id, code, from);
    }
    bool OnNotify(NotifyHeader& header, std::intptr_t* result) override {
        if (header.code == NM_RETURN)
            Say("activated " + std::to_string(static_cast<ListViewNotify&>(header).item));
        *result = 0;
        return true;
    }
    void OnOK() override {}
    // Reads the commands on the input without blocking the loop.
    void OnTimer(std::uintptr_t) override {
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, 0) <= 0) return;
        std::string line;
        if (!std::getline(std::cin, line)) {
            EndDialog(IDCANCEL);
            return;
        }
        if (line.rfind("label ", 0) == 0) label->SetText(line.substr(6));
    }

private:
    static void Say(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
};

}  // namespace

int main() {
    std::string error;
    const std::unique_ptr<Host> host = OpenDisplayHost(std::string(), error);
    if (!host) {
        std::fprintf(stderr, "no display: %s\n", error.c_str());
        return 1;
    }
    AccessibilityBridge bridge(*host);
    ProbeDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{20, 20, 340, 220});
    return dialog.DoModal() == IDCANCEL ? 0 : 1;
}
