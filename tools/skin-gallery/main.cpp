// Shows every skinned control class in one window, built from a layout-like
// description (gallery.xml, in the layout file's own format) with the
// built-in pictures and a few strips the gallery draws itself: push, drift,
// check-box and radio buttons, the three display controls, the device list
// with its skinned header, and the task list with rows in several states and
// progress cells.
//
//   skin-gallery [--headless] [--screenshot FILE] [--quit-after MS] [--source DIR]
//
// --source names the source tree (default: $SCOUTREL_SOURCE_DIR, else the
// tree this was built from); --screenshot writes the window's painted
// surface to FILE once it is up; --quit-after ends it after that many ms.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "layout/LayoutValueParsers.h"
#include "layout/WndLayoutReader.h"
#include "platform/Dialog.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Screenshot.h"
#include "platform/WindowClass.h"
#include "skin/CShowTaskListCtrl.h"
#include "skin/CStandardListCtrl.h"
#include "skin/SkinClasses.h"
#include "tools/gallery-options/GalleryOptions.h"
#include "tools/skin-gallery/GalleryPictures.h"

using namespace platform;

namespace {

// Passed to ReadWndLayoutInfo to choose this dialog's records in gallery.xml. The control ids
// below are compared with each record's nCtrlID.
constexpr int kGalleryDialogId = 900;
constexpr int kCloseButton = 3103;
constexpr int kDisabledButton = 3112;
constexpr int kCheckedBox = 3122;
constexpr int kFirstRadio = 3131;
constexpr int kCheckedRadio = 3132;
constexpr int kDeviceList = 3152;
constexpr int kTaskList = 3162;
// A single timer id is used for both the screenshot delay and the quit delay; OnTimer tells them
// apart by whether screenshot_ is still set.
constexpr int kScreenshotTimer = 1;

// Each field goes into one list subitem: name into the item, then size 1, status 2, percent 5,
// progress 6, flag14 14 and flag16 16.
struct TaskRow {
    const char* name;
    const char* size;
    const char* status;
    const char* percent;   // subitem 5
    const char* progress;  // column 6
    const char* flag14;
    const char* flag16;
};

// Rows are appended in this order, so index 2 (the long-named file with percent "42") is the one
// SetUpTaskList selects.
const TaskRow kTaskRows[] = {
    {"backup-photos.tar", "1.2 GB", "R", "", "", "", "1"},
    {"firmware-2.1.bin", "8 MB", "W", "", "waiting", "", ""},
    {"movie collection with a very long name.mkv", "4.4 GB", "J", "42", "", "", ""},
    {"notes.txt", "2 KB", "S", "", "shared", "", ""},
    {"music.zip", "700 MB", "C", "", "complete", "", ""},
    {"old-logs", "15 MB", "P", "", "paused", "", ""},
    {"broken.iso", "3.1 GB", "E", "", "error", "", ""},
    {"archive.7z", "512 MB", "R", "", "67%", "", ""},
    {"removed.doc", "40 KB", "D", "", "deleted", "", ""},
    {"unknown", "", "", "", "", "x", ""},
};

class GalleryDialog : public Dialog {
public:
    GalleryDialog(DialogLayout layout, std::string pictures, std::string screenshot, int quitAfterMs)
        : layout_(std::move(layout)),
          pictures_(std::move(pictures)),
          screenshot_(std::move(screenshot)),
          quitAfterMs_(quitAfterMs),
          listFont_("DejaVu Sans", 12.0f) {
        // The position is offset by 40 and the layout's rcPos right and bottom give the size; for
        // example, 500 x 400 gives the rect 40,40,540,440. The window is a popup, so dragging is
        // handled in OnLButtonDown.
        SetCreateParams(WS_POPUP | WS_VISIBLE,
                        Rect{40, 40, 40 + layout_.rcPos.right, 40 + layout_.rcPos.bottom});
    }

protected:
    bool OnInitDialog() override {
        SetText(layout_.strText);
        SetRegion(Region::RoundRect(ClientRect(), 5, 5));
        for (const auto& [id, record] : layout_.mapCtrlLayouts) {
            CreateControl(record);
        }
        // With a screenshot the first firing comes after 500 ms; without one, the timer fires once
        // at quitAfterMs_ and ends the dialog.
        if (!screenshot_.empty() || quitAfterMs_ > 0) {
            SetTimer(kScreenshotTimer, screenshot_.empty() ? quitAfterMs_ : 500);
        }
        return true;
    }

    void OnPaint(DeviceContext& dc) override {
        const Rect client = ClientRect();
        {
            // The Graphics is scoped so that its painting into dc is finished before the loop
            // below captures it.
            Graphics g(dc);
            g.FillVerticalGradient(client, 0xFF223040, 0xFF151E29);
            g.FillVerticalGradient(Rect{0, 0, client.right, 30}, 0xFF1F5C8C, 0xFF153E63);
            g.DrawRectangle(0xFF0A1119, 0, 0, client.Width() - 1, client.Height() - 1);
        }
        // Every control that shows the window behind it takes its snapshot
        // of what was just painted.
        for (const auto& control : controls_) {
            if (auto* frame = dynamic_cast<CBasicPropertyFrame*>(control.get())) {
                // Only frames with PAINT_PARENTBG capture. They must run after the fills above, or
                // they would snapshot an unpainted background.
                if ((frame->m_nPaintMode & PAINT_PARENTBG) != 0) {
                    frame->CaptureBackground(dc, control.get(), this);
                }
            }
        }
    }

    void OnLButtonDown(std::uint32_t flags, Point point) override {
        (void)flags;
        // The top 28 px of the 30 px title gradient act as a caption, so a press there starts a
        // system window move.
        if (point.y < 28) {
            Send(WM_NCLBUTTONDOWN, HTCAPTION, PackPoint(point));
        }
    }

    bool OnCommand(int id, int code, Window* from) override {
        if (id == kCloseButton) {
            EndDialog(IDOK);
            return true;
        }
        return Dialog::OnCommand(id, code, from);
    }

    void OnTimer(std::uintptr_t id) override {
        if (id != kScreenshotTimer) {
            return;
        }
        // Killed at once so that every firing is one-shot; the screenshot branch re-arms it
        // explicitly.
        KillTimer(kScreenshotTimer);
        if (!screenshot_.empty()) {
            // Pending paint is flushed so the saved surface shows the controls.
            Update();
            if (!SaveWindowPng(*this, screenshot_)) {
                std::fprintf(stderr, "could not write %s\n", screenshot_.c_str());
            } else {
                std::printf("screenshot: %s\n", screenshot_.c_str());
            }
            // Cleared so that the next firing of the same timer takes the EndDialog path. Example:
            // --screenshot a.png --quit-after 2000 saves at 500 ms and closes 2000 ms later.
            // Without --quit-after the window stays open.
            screenshot_.clear();
            if (quitAfterMs_ > 0) {
                SetTimer(kScreenshotTimer, quitAfterMs_);
            }
            return;
        }
        EndDialog(IDOK);
    }

private:
    std::string Picture(const char* name) const { return pictures_ + "/" + name; }

    std::string LayoutString(const std::string& id) const {
        const auto it = layout_.mapStrings.find(id);
        // An id missing from the layout gives an empty string.
        return it == layout_.mapStrings.end() ? std::string() : it->second;
    }

    // What the layout frame's factory does for one record, on this window.
    void CreateControl(const ControlLayout& record) {
        // The record's bounds are copied field by field into a platform Rect.
        const Rect rect{record.rcPos.left, record.rcPos.top, record.rcPos.right, record.rcPos.bottom};
        Style style = record.dwStyle;
        if (record.nCtrlID == kFirstRadio) {
            style |= WS_GROUP;  // the radio buttons form one group
        }
        std::unique_ptr<Window> window;
        // The two list classes are built directly; every other class name goes through the
        // registry that RegisterSkinWindowClasses filled.
        if (record.strClass == "StandardListCtrl") {
            window = std::make_unique<CStandardListCtrl>();
        } else if (record.strClass == "ShowTaskListCtrl") {
            window = std::make_unique<CShowTaskListCtrl>();
        } else {
            window = WindowClassRegistry::Make(record.strClass);
        }
        auto* frame = dynamic_cast<CBasicPropertyFrame*>(window.get());
        // A record is skipped if its class is unknown or is not a CBasicPropertyFrame. A non-frame
        // window made here is destroyed by the unique_ptr when the function returns.
        if (window == nullptr || frame == nullptr) {
            std::fprintf(stderr, "no control class %s\n", record.strClass.c_str());
            return;
        }
        // Colours and paint mode are set before the window is created.
        frame->SetBGColor(record.clrBG);
        frame->m_clrBorder = CBasicPropertyFrame::ColorRefToArgb(record.clrBorder);
        frame->m_nPaintMode = static_cast<std::uint32_t>(record.nPaintMode);
        const bool isList = record.strClass == "StandardListCtrl" || record.strClass == "ShowTaskListCtrl";
        if (isList) {
            window->Create(this, rect, style, record.nCtrlID);
        } else {
            window->CreateEx(record.strClass, "", style, rect, this, record.nCtrlID);
        }

        // ShowTextCtrl and the device list get no background image; ShowImageCtrl and both lists
        // get no text settings.
        if (record.strClass != "ShowTextCtrl" && record.strClass != "StandardListCtrl") {
            frame->SetBGImage(record.strBGPath, record.nBGStatusCount, 0, 0);
        }
        if (record.strClass != "ShowImageCtrl" && !isList) {
            frame->SetText(record.strText, record.ptTextOffset.x, record.ptTextOffset.y);
            frame->SetTextFont(record.strFont, record.nFontSize);
            frame->SetTextColor(record.clrText);
        }
        if (record.strClass == "DriftButton") {
            frame->CreateToolTip(window.get(), record.strDiscrip);
        }
        if (record.strClass == "StandardListCtrl") {
            SetUpDeviceList(static_cast<CStandardListCtrl&>(*window), record);
        }
        if (record.strClass == "ShowTaskListCtrl") {
            SetUpTaskList(static_cast<CShowTaskListCtrl&>(*window), record);
        }
        if (record.nCtrlID == kDisabledButton) {
            window->Enable(false);
        }
        if (record.nCtrlID == kCheckedBox || record.nCtrlID == kCheckedRadio) {
            // Set after creation because BM_SETCHECK is sent to the live window.
            window->Send(BM_SETCHECK, BST_CHECKED);
        }
        // The record's rect is applied again once the window is fully configured.
        window->Move(rect, true);
        window->Show(record.nShow);
        // controls_ owns the window from here, which keeps it alive for OnPaint's capture loop.
        controls_.push_back(std::move(window));
    }

    void SetUpDeviceList(CStandardListCtrl& list, const ControlLayout& record) {
        // listFont_ is a member of the dialog, so the pointer stays valid while the list lives.
        list.SetFont(&listFont_, true);
        list.SetTextColor(record.clrText);
        list.SetExtendedStyle(0x23, LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
        list.m_wndHeader.SetBGImage(Picture("headerbackground.png"), 1, 0, 0);
        list.m_wndHeader.SetClipImage(Picture("headerclip.png"));
        // The header font name and size come from the layout's string table.
        list.SetHeaderFont(LayoutString("GALLERY_HEADER_FONT_NAME"),
                           ParseLayoutInteger(LayoutString("GALLERY_HEADER_FONT_SIZE")));
        LayoutColor headerColour = 0xFFFFFF;
        // headerColour starts at 0xFFFFFF and the parser's return value is ignored.
        ParseLayoutColor(LayoutString("GALLERY_HEADER_FONT_COLOR"), headerColour);
        list.SetHeaderTextColor(headerColour);
        list.SetHeaderHeightScale(0.9f);
        list.InsertColumn(0, "Host Name", LVCFMT_LEFT, 96);
        list.InsertColumn(1, "IP Address", LVCFMT_CENTER, 122);
        list.InsertColumn(2, "Device Type", LVCFMT_CENTER, 88);
        const char* rows[][3] = {{"travel-router", "198.18.0.21", "TR-300"},
                                 {"pocket-nas", "198.18.0.34", "PN-2"},
                                 {"旅行路由器", "198.18.0.57", "TR-500"},
                                 {"attic-box", "198.18.0.90", "TR-300"}};
        for (const auto& row : rows) {
            // Appending at GetItemCount keeps the rows in table order, so index 1 below is
            // "pocket-nas".
            const int index = list.InsertItem(list.GetItemCount(), row[0]);
            list.SetItemText(index, 1, row[1]);
            list.SetItemText(index, 2, row[2]);
        }
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    }

    void SetUpTaskList(CShowTaskListCtrl& list, const ControlLayout& record) {
        // The call is qualified so that the CBasicPropertyFrame version runs, not any SetTextColor
        // the list class declares.
        list.CBasicPropertyFrame::SetTextColor(record.clrText);
        list.SetTextFont(record.strFont, record.nFontSize);
        list.m_nSelRowHeight = 40;
        list.m_ptImagePos = Point{-4, 0};
        list.SetProgressBar(Picture("bar.png"), Picture("fill.png"), 8, 9, 110, 12);
        list.m_wndHeader.SetTextFont("DejaVu Sans", 12);
        list.m_wndHeader.SetTextColor(0x5A3C1E);
        list.m_wndHeader.SetClipImage(Picture("headerclip.png"));
        // Columns 2 to 5 are inserted with zero width, yet they still receive subitem text from
        // each row.
        const int widths[7] = {132, 56, 0, 0, 0, 0, 126};
        const char* titles[7] = {"Task", "Size", "", "", "", "", "Progress"};
        for (int column = 0; column < 7; ++column) {
            list.InsertColumn(column, titles[column], LVCFMT_LEFT, widths[column]);
        }
        for (const TaskRow& row : kTaskRows) {
            // Each task name is prefixed with six spaces.
            const int index = list.InsertItem(list.GetItemCount(), std::string("      ") + row.name);
            list.SetItemText(index, 1, row.size);
            list.SetItemText(index, 2, row.status);
            list.SetItemText(index, 5, row.percent);
            list.SetItemText(index, 6, row.progress);
            list.SetItemText(index, 14, row.flag14);
            list.SetItemText(index, 16, row.flag16);
        }
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        // Scroll bars and rows are refreshed only after every row and the selection are in place.
        list.UpdateScrollBars();
        list.InvalidateRows();
    }

    DialogLayout layout_;
    std::string pictures_;
    std::string screenshot_;
    int quitAfterMs_;
    Font listFont_;
    // Declared last, so it is destroyed first, before listFont_, which the device list points to.
    std::vector<std::unique_ptr<Window>> controls_;
};

// A folder with the built-in pictures and the gallery's own.
std::string PreparePictureFolder(const std::filesystem::path& source) {
    // The folder is unique per process through the pid, for example
    // /tmp/scoutrel-skin-gallery-4242.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scoutrel-skin-gallery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::error_code error;
    // Iteration and copy errors go into error and are not checked, so a missing pictures folder
    // just copies nothing.
    for (const auto& entry : std::filesystem::directory_iterator(source / "resources" / "pictures", error)) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    // A failure is reported, but the folder is still returned and used.
    if (!WriteGalleryPictures(folder.string())) {
        std::fprintf(stderr, "could not write the gallery pictures into %s\n", folder.c_str());
    }
    return folder.string();
}

}  // namespace

int main(int argc, char** argv) {
    GalleryOptions options;
    const char* sourceEnv = secure_getenv("SCOUTREL_SOURCE_DIR");
    // The environment variable overrides the built-in default, and --source, applied during Parse,
    // overrides both.
    std::string source = sourceEnv != nullptr ? sourceEnv : SCOUTREL_GALLERY_SOURCE_DIR;
    CommandLineParser parser("skin-gallery", {}, "Shows every skinned control in one window.");
    AddGalleryOptions(parser, options);
    parser.Value("source", 0, "FOLDER", "the source tree with the gallery description",
                 [&source](const std::string& v) {
                     source = v;
                     return std::string();
                 });
    // A returned value means the program stops with that exit code.
    if (const std::optional<int> exitCode = parser.Parse(argc - 1, argv + 1)) {
        return *exitCode;
    }

    // The layout's picture paths are read relative to the base folder.
    const std::string pictures = PreparePictureFolder(source);
    ::setenv("SCOUTREL_BASE_DIR", pictures.c_str(), 1);
    DialogLayout layout;
    ReadWndLayoutInfo(layout, source + "/tools/skin-gallery/gallery.xml", kGalleryDialogId, "Standard");
    if (layout.mapCtrlLayouts.empty()) {
        std::fprintf(stderr, "no controls read from the gallery description under %s\n", source.c_str());
        return 1;
    }

    // The host is made and the skin classes are registered before the dialog, whose CreateControl
    // depends on the registry.
    const std::unique_ptr<Host> host = MakeGalleryHost(options);
    if (!host) return 1;
    RegisterSkinWindowClasses();
    {
        // The dialog is scoped so that it and its controls are destroyed before the picture folder
        // is removed.
        GalleryDialog dialog(std::move(layout), pictures, options.screenshot, options.quitAfterMs);
        dialog.DoModal();
    }
    std::error_code error;
    // Removal errors are ignored, so the exit code stays 0.
    std::filesystem::remove_all(pictures, error);
    return 0;
}
