// Every built-in layout document drawn on a headless host, at display scale 1
// and 2: the ink of the
// title, the "Device List" label, the column titles and the button texts
// lies inside its control, off the control's first and last pixel rows
// (where ink would mean the text runs past the edge and is cut). The ink of
// a text is what changes when only that text is taken away and the window
// repainted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/DeviceRegistry.h"
#include "mainwindow/ScoutrelDlg.h"
#include "platform/Bitmap.h"
#include "platform/HeadlessHost.h"
#include "skin/CBasicButton.h"
#include "skin/CBasicCtrl.h"
#include "skin/CStandardListCtrl.h"
#include "tests/support/LayoutFolderFixture.h"
#include "tests/support/RecordFixtures.h"

namespace {

// Rows (in back-store pixels) where two paintings differ inside a rectangle.
struct InkRows {
    int first = -1;
    int last = -1;
    bool Any() const { return first >= 0; }
};

InkRows DifferingRows(const platform::Bitmap& with, const platform::Bitmap& without,
                      const platform::Rect& pixels) {
    InkRows ink;
    for (int y = pixels.top; y < pixels.bottom; ++y)
        for (int x = pixels.left; x < pixels.right; ++x)
            if (with.PixelAt(x, y) != without.PixelAt(x, y)) {
                if (ink.first < 0) ink.first = y;
                ink.last = y;
                break;
            }
    return ink;
}

class LayoutTextFitTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {
protected:
    platform::HeadlessHost host{std::get<1>(GetParam())};
    LayoutFolder folder;
    DeviceRegistry registry;
    std::unique_ptr<CScoutrelDlg> dialog;

    void SetUp() override {
        folder.UseDocument(std::get<0>(GetParam()));
        ScoutrelDlgServices services;
        services.pRegistry = &registry;
        services.searchDevices = [this] {
            registry.AddOrUpdate(MakeRecord("198.18.1.1", "travelbox-1"));
            registry.AddOrUpdate(MakeRecord("198.18.2.1", "travelbox-2"));
        };
        services.openWebPage = [](const std::string&) {};
        services.openStorage = [](const std::string&) {};
        dialog = std::make_unique<CScoutrelDlg>(services);
        ASSERT_TRUE(dialog->CreateModeless());
        host.Advance(1000);  // the first tick shows the devices
        ASSERT_TRUE(dialog->IsLayoutReady());
    }

    platform::Bitmap Painted() {
        dialog->Invalidate();
        host.Pump();
        return dialog->BackStore()->Clone();
    }

    // The window's rectangle in the back store's pixels.
    platform::Rect PixelRect(const platform::Window& window) const {
        const platform::Rect top = dialog->WindowRect();
        const platform::Rect r = window.WindowRect().Offset(-top.left, -top.top);
        const int s = dialog->BackStore()->Scale();
        return {r.left * s, r.top * s, r.right * s, r.bottom * s};
    }

    // Paints with and without one text (removeText takes it away and gives
    // back a function that restores it) and checks where the ink lies.
    void ExpectInkInside(const char* what, const platform::Window& control,
                         const std::function<std::function<void()>()>& removeText) {
        const platform::Bitmap with = Painted();
        const std::function<void()> restore = removeText();
        const platform::Bitmap without = Painted();
        restore();
        const platform::Rect pixels = PixelRect(control);
        const InkRows ink = DifferingRows(with, without, pixels);
        ASSERT_TRUE(ink.Any()) << what << ": no text drawn";
        EXPECT_GT(ink.first, pixels.top) << what << ": ink on the control's first row (cut at the top)";
        EXPECT_LT(ink.last, pixels.bottom - 1)
            << what << ": ink on the control's last row (cut at the bottom)";
    }

    void ExpectFrameTextInside(const char* what, CBasicPropertyFrame* frame) {
        auto* window = dynamic_cast<platform::Window*>(frame);
        ASSERT_NE(window, nullptr) << what;
        ExpectInkInside(what, *window, [frame] {
            std::optional<std::string> text = frame->m_strText;
            frame->m_strText.reset();
            return std::function<void()>([frame, text] { frame->m_strText = text; });
        });
    }
};

TEST_P(LayoutTextFitTest, TitleLabelAndButtonTextsStayInsideTheirControls) {
    ExpectFrameTextInside("title", dialog->FindStaticCtrl(IDC_TITLE_TEXT));
    ExpectFrameTextInside("device list label", dialog->FindStaticCtrl(IDC_DEVICE_LIST_TITLE));
    ExpectFrameTextInside("Log In", dialog->m_pLoginButton);
    ExpectFrameTextInside("Refresh", dialog->m_pRefreshButton);
    ExpectFrameTextInside("My Storage", dialog->m_pStorageButton);
}

TEST_P(LayoutTextFitTest, ColumnTitlesStayInsideTheHeader) {
    CStandardHeaderCtrl& header = dialog->m_pDeviceList->m_wndHeader;
    for (int column = 0; column < header.GetItemCount(); ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        ExpectInkInside("column title", header, [&header, column] {
            platform::HeaderItem item;
            header.GetItem(column, item);
            platform::HeaderItem blank = item;
            blank.text.clear();
            header.SetItem(column, blank);
            return std::function<void()>([&header, column, item] { header.SetItem(column, item); });
        });
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltInDocuments, LayoutTextFitTest,
                         ::testing::Combine(::testing::Values("english.xml", "chinese-simplified.xml",
                                                              "japanese.xml", "french.xml", "spanish.xml",
                                                              "italian.xml", "dutch.xml"),
                                            ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name + "_scale" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
