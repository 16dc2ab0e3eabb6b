/*
 * Checks the skinned text, image and text-over-image display controls as children of the fixture's
 * parent: registration, what is painted where, wrapping, scrolling, measuring, dragging and size
 * bookkeeping. Most tests set paint mode, font, text or picture, create or invalidate the control,
 * call Paint(), then inspect the parent's pixels with HasInk or PixelOf in parent coordinates.
 */
#include <gtest/gtest.h>

#include "platform/ScrollBar.h"
#include "platform/WindowClass.h"
#include "skin/CShowImageCtrl.h"
#include "skin/CShowTextCtrl.h"
#include "skin/CShowTextImageCtrl.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using platform::Argb;
using platform::Rect;
using skintest::kStateColours;
using skintest::PixelOf;

class DisplayCtrlTest : public skintest::SkinWindowTest {
protected:
    // Whether any pixel of the parent's rectangle differs from `ground`.
    bool HasInk(const Rect& area, Argb ground) const {
        // Rectangles are half-open, right and bottom excluded, and the scan stops at the first
        // pixel that differs.
        for (int x = area.left; x < area.right; ++x) {
            for (int y = area.top; y < area.bottom; ++y) {
                if (PixelOf(parent, x, y) != ground) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(DisplayCtrlTest, ClassesAreRegisteredUnderTheLayoutNamesWithTheArrow) {
    CShowTextCtrl text;
    CShowImageCtrl image;
    CShowTextImageCtrl both;
    for (const char* name : {"ShowTextCtrl", "ShowImageCtrl", "ShowTextImageCtrl"}) {
        const platform::WindowClassInfo* info = platform::WindowClassRegistry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->cursor, platform::Cursor::Arrow) << name;
        auto made = platform::WindowClassRegistry::Make(name);
        EXPECT_NE(dynamic_cast<CBasicCtrl*>(made.get()), nullptr) << name;
    }
}

// The 20 x 16 control at (7, 7) shows the first 10 x 10 frame over parent 7..16; column 17 and row
// 17 lie outside it and show the parent's colour through PAINT_PARENTBG.
TEST_F(DisplayCtrlTest, ImageControlShowsItsFirstStateOverTheParentSnapshot) {
    CShowImageCtrl logo;
    logo.m_nPaintMode = PAINT_PARENTBG;
    ASSERT_TRUE(logo.CreateEx("ShowImageCtrl", "", platform::WS_CHILD | platform::WS_VISIBLE,
                              Rect{7, 7, 27, 23}, &parent, 2101));
    // Two states of 10 x 10: only the first is shown, the rest of the
    // control shows the parent.
    logo.SetBGImage(skintest::WriteStripPng("logo2.png", 2, 10, 10), 2, 0, 0);
    logo.Invalidate();
    Paint();
    EXPECT_EQ(PixelOf(parent, 7, 7), kStateColours[0]);
    EXPECT_EQ(PixelOf(parent, 16, 16), kStateColours[0]);
    EXPECT_EQ(PixelOf(parent, 17, 7), kParentColour);
    EXPECT_EQ(PixelOf(parent, 7, 17), kParentColour);
}

TEST_F(DisplayCtrlTest, TextStartsAtItsOffsetAndMinusOneIsOne) {
    struct Case {
        int offsetX, offsetY;
        int left, top;  // first column and row that may carry ink
    };
    // An offset of -1 gives a one-pixel margin, so {-1, -1} expects ink from (1, 1); the other
    // offsets are used as the margin as given.
    const Case cases[] = {{15, 1, 15, 1}, {-1, -1, 1, 1}, {6, 4, 6, 4}};
    for (const Case& c : cases) {
        CShowTextCtrl title;
        title.m_nPaintMode = PAINT_BGCOLOR;
        title.m_clrBG = 0xFFFFFFFF;
        title.SetTextColor(0x000000);
        title.SetTextFont("DejaVu Sans", 12);
        title.SetText("Wide title text", c.offsetX, c.offsetY);
        ASSERT_TRUE(title.CreateEx("ShowTextCtrl", "", platform::WS_CHILD | platform::WS_VISIBLE,
                                   Rect{10, 50, 210, 75}, &parent, 2102));
        Paint();
        // No ink left of the margin column or above the margin row, yet some ink in the area
        // beyond both.
        EXPECT_FALSE(HasInk(Rect{10, 50, 10 + c.left, 75}, 0xFFFFFFFF)) << c.offsetX;
        EXPECT_FALSE(HasInk(Rect{10, 50, 210, 50 + c.top}, 0xFFFFFFFF)) << c.offsetY;
        EXPECT_TRUE(HasInk(Rect{10 + c.left, 50 + c.top, 210, 75}, 0xFFFFFFFF)) << c.offsetX;
        // Destroyed so the next case's control, made with the same rectangle and id, is the only
        // one painting there.
        title.Destroy();
    }
}

TEST_F(DisplayCtrlTest, TextWrapsWithinTheWidthLessBothMargins) {
    // A 100-pixel control with margin 20 wraps at 60: no ink right of 80.
    CShowTextImageCtrl hint;
    hint.m_nPaintMode = PAINT_BGCOLOR;
    hint.SetTextColor(0x000000);
    hint.SetTextFont("DejaVu Sans", 12);
    hint.SetText("many short words that wrap onto several lines", 20, 0);
    ASSERT_TRUE(hint.CreateEx("ShowTextImageCtrl", "", platform::WS_CHILD | platform::WS_VISIBLE,
                              Rect{0, 100, 100, 190}, &parent, 2106));
    Paint();
    EXPECT_TRUE(HasInk(Rect{20, 100, 80, 190}, 0xFFFFFFFF));
    // Column 80 is left out of the no-ink check, giving one pixel of slack at the wrap edge.
    EXPECT_FALSE(HasInk(Rect{81, 100, 100, 190}, 0xFFFFFFFF));
    // Several lines: ink further down than one line.
    EXPECT_TRUE(HasInk(Rect{20, 130, 80, 190}, 0xFFFFFFFF));
}

TEST_F(DisplayCtrlTest, HintTextLiesOverItsPicture) {
    // The search hint: a 224-pixel picture from (0, 0) and the text from (15, 1).
    CShowTextImageCtrl hint;
    hint.m_nPaintMode = PAINT_BGCOLOR;
    hint.m_clrBG = 0xFFFFFFFF;
    hint.SetTextColor(0x000000);
    hint.SetTextFont("DejaVu Sans", 11);
    hint.SetText("Searching new devices, please wait", 15, 1);
    ASSERT_TRUE(hint.CreateEx("ShowTextImageCtrl", "", platform::WS_CHILD | platform::WS_VISIBLE,
                              Rect{0, 100, 280, 115}, &parent, 2106));
    hint.SetBGImage(skintest::WriteStripPng("brush224.png", 1, 224, 14), 1, 0, 0);
    hint.Invalidate();
    Paint();
    // The 15-pixel margin before the text shows only the picture's colour.
    EXPECT_FALSE(HasInk(Rect{0, 100, 15, 114}, kStateColours[0]));
    // The 224-pixel picture ends at column 223; column 224 shows the white background.
    EXPECT_EQ(PixelOf(parent, 223, 100), kStateColours[0]);
    EXPECT_EQ(PixelOf(parent, 224, 100), 0xFFFFFFFFu);
    EXPECT_TRUE(HasInk(Rect{15, 101, 224, 114}, kStateColours[0]));
}

TEST_F(DisplayCtrlTest, ScrollModeMovesThroughTheCodeTable) {
    CShowTextCtrl text;
    ASSERT_TRUE(text.CreateEx("ShowTextCtrl", "", platform::WS_CHILD | platform::WS_VISIBLE,
                              Rect{0, 0, 200, 100}, &parent, 2102));
    // The vertical bar is a 17-pixel-wide child along the control's right edge.
    ASSERT_TRUE(text.m_wndVScroll->Create(&text, Rect{183, 0, 200, 100},
                                          platform::WS_CHILD | platform::WS_VISIBLE | platform::SBS_VERT, 1));
    text.m_bScrollMode = TRUE;
    // Range 0..100, page 10, position 0. Traced: line down 0 to 1, page down to 11, line up to 10,
    // bottom to 91, page up to 81, top to 0, end-scroll leaves 0, and page up at 0 stays 0.
    text.m_wndVScroll->SetScrollInfo(platform::ScrollInfo{platform::SIF_ALL, 0, 100, 10, 0, 0});
    struct Case {
        int code;
        int position;
    };
    // The bar keeps its position within 0 .. 100 - (10 - 1).
    const Case cases[] = {{platform::SB_LINEDOWN, 1},  {platform::SB_PAGEDOWN, 11}, {platform::SB_LINEUP, 10},
                          {platform::SB_BOTTOM, 91},   {platform::SB_PAGEUP, 81},   {platform::SB_TOP, 0},
                          {platform::SB_ENDSCROLL, 0}, {platform::SB_PAGEUP, 0}};
    for (const Case& c : cases) {
        // Each code goes in the low word of wParam, and the message names the bar as its source.
        text.Send(platform::VScrollMessage::Pack(
            text.m_wndVScroll.get(), platform::MakeWParam(static_cast<std::uint16_t>(c.code), 0)));
        EXPECT_EQ(text.m_wndVScroll->Position(), c.position) << c.code;
    }
}

// The extent adds 2 x 3 margin plus one pixel to the measured size, so text wrapped at 250 - 6 =
// 244 gives a width of at most 244 + 6 + 1 = 251.
TEST_F(DisplayCtrlTest, MeasureTextExtentWrapsAt250LessMargins) {
    CShowTextCtrl tip;
    tip.SetTextFont("DejaVu Sans", 12);
    tip.SetText("short", 3, 3);
    platform::Size oneLine;
    tip.MeasureTextExtent(oneLine);
    EXPECT_GT(oneLine.width, 6);
    EXPECT_LT(oneLine.width, 250);

    tip.SetText(std::string(60, 'w') + " " + std::string(60, 'w') + " " + std::string(60, 'w'), 3, 3);
    platform::Size wrapped;
    tip.MeasureTextExtent(wrapped);
    EXPECT_LE(wrapped.width, 250 + 1);
    EXPECT_GE(wrapped.height, 2 * oneLine.height - 3);
}

TEST_F(DisplayCtrlTest, PressInTheTopBandDragsTheParent) {
    // The control spans parent rows 20 to 39: presses above parent y 28 drag.
    CShowTextCtrl title;
    ASSERT_TRUE(title.CreateEx("ShowTextCtrl", "", platform::WS_CHILD | platform::WS_VISIBLE,
                               Rect{30, 20, 130, 40}, &parent, 2102));
    struct Case {
        int parentY;
        bool drags;
    };
    // Parent y 27 is control y 7 and drags, parent y 28 is control y 8 and does not, so the drag
    // band is the control's top 8 rows.
    for (const Case& c : {Case{27, true}, Case{28, false}, Case{21, true}, Case{39, false}}) {
        // Cleared for each case so only this press's messages are counted.
        parent.messages.clear();
        title.Send(platform::WM_LBUTTONDOWN, 0, platform::PackPoint(5, c.parentY - 20));
        const auto presses = parent.Received(platform::WM_NCLBUTTONDOWN);
        ASSERT_EQ(presses.size(), c.drags ? 1u : 0u) << c.parentY;
        if (c.drags) {
            // The drag is handed to the parent as a non-client press on its caption.
            EXPECT_EQ(presses[0].wParam, static_cast<std::uintptr_t>(platform::HTCAPTION));
            // The point in the control's own coordinates.
            EXPECT_EQ(platform::UnpackPoint(presses[0].lParam), (platform::Point{5, c.parentY - 20}));
        }
        // Releases the button so the next case starts with none held.
        host.PointerButton(platform::MouseButton::Left, false, Screen(0, 0));
    }
}

TEST_F(DisplayCtrlTest, SizeChangesAreRecorded) {
    CShowTextCtrl title;
    ASSERT_TRUE(title.CreateEx("ShowTextCtrl", "", platform::WS_CHILD | platform::WS_VISIBLE,
                               Rect{30, 20, 130, 40}, &parent, 2102));
    // After the move to 150 x 30 the control records its new client rectangle with origin (0, 0).
    title.Move(30, 20, 150, 30);
    EXPECT_EQ(title.m_rcLastClient, (Rect{0, 0, 150, 30}));
}

}  // namespace
