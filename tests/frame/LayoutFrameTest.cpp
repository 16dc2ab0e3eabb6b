// The layout frame and the skinned dialogs on a headless host: the controls
// the English document names, ownership across rebuilds, the dialog size,
// its outline and its size bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/CBasicLayoutFrame.h"
#include "frame/CBasicNoneBorderDlg.h"
#include "frame/XmlThreadInit.h"
#include "platform/HeadlessHost.h"
#include "skin/CBasicButton.h"
#include "skin/CBasicCtrl.h"
#include "skin/CDriftButton.h"
#include "skin/CShowImageCtrl.h"
#include "skin/CShowTextCtrl.h"
#include "skin/CShowTextImageCtrl.h"
#include "skin/CStandardButton.h"
#include "skin/CStandardListCtrl.h"
#include "tests/support/LayoutFolderFixture.h"

namespace {

// The same path, the 201 and the "Standard" section are passed to every LoadLayout here, so each
// dialog reads the document that the fixture's folder holds when the load runs.
const std::string kLayoutFile = "\\ZelvoSearchTools\\WndLayoutInfo.xml";

// A borderless dialog that builds every control the layout names, as the
// main window does, and records the size changes it passes on.
class FactoryDialog : public CBasicNoneBorderDlg {
public:
    // Fonts and controls of any earlier build are destroyed before the factory runs. Because of
    // this, a second LoadLayout ends with nine children and one font, not eighteen and two, as
    // SecondLoadLeavesOnlyTheSecondBuild checks.
    void CreateLayoutCtrls() override {
        DestroyLayoutFonts();
        DestroyLayoutCtrls();
        RunFactorySteps(this);
    }
    // The base set-up runs first, then the layout is loaded, so the nine controls exist once
    // CreateModeless and one Pump have returned.
    bool OnInitDialog() override {
        CBasicNoneBorderDlg::OnInitDialog();
        LoadLayout(kLayoutFile, 201, "Standard");
        return true;
    }
};

// A dialog with the plain size bookkeeping of the dialog base.
class BookkeepingDialog : public CBasicDialog {
public:
    // Each difference is stored as a point of dx and dy, in the order of the calls, so a test can
    // compare the whole sequence at once.
    void OnParentSizeChanged(int dx, int dy) override { changes.push_back({dx, dy}); }
    std::vector<platform::Point> changes;
};

// Every test gets a new headless host and a new layout folder; tests that edit the document write
// it through folder before they open a dialog.
class LayoutFrameTest : public ::testing::Test {
protected:
    platform::HeadlessHost host;
    LayoutFolder folder;

    // EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's fatal assertions only work in
    // void functions. The dialog is returned even when creation fails, and the pump lets the host
    // run pending work before the test looks at children.
    std::unique_ptr<FactoryDialog> OpenDialog() {
        auto dialog = std::make_unique<FactoryDialog>();
        EXPECT_TRUE(dialog->CreateModeless());
        host.Pump();
        return dialog;
    }

    // The ids come back in the order Children() gives, which is the order of creation, not of id.
    static std::vector<int> ChildIds(const platform::Window& window) {
        std::vector<int> ids;
        for (const platform::Window* child : window.Children()) ids.push_back(child->ControlId());
        return ids;
    }
};

// The expected list starts with 2103 and ends with 2105, so it checks the factory's creation order
// and not a sort by id.
TEST_F(LayoutFrameTest, EnglishLayoutBuildsNineControlsInFactoryOrder) {
    auto dialog = OpenDialog();
    EXPECT_EQ(ChildIds(*dialog), (std::vector<int>{2103, 2107, 2108, 2109, 2102, 2101, 2104, 2106, 2105}));

    struct Expected {
        int id;
        platform::Rect rect;
        bool (*isClass)(platform::Window*);
    };
    // One class check serves all four buttons: 2103 and 2107 to 2109.
    auto isButton = [](platform::Window* w) { return dynamic_cast<CStandardButton*>(w) != nullptr; };
    const Expected expected[] = {
        {2101,
         {7, 7, 23, 23},
         [](platform::Window* w) { return dynamic_cast<CShowImageCtrl*>(w) != nullptr; }},
        {2102,
         {30, 4, 300, 29},
         [](platform::Window* w) { return dynamic_cast<CShowTextCtrl*>(w) != nullptr; }},
        {2103, {300, 10, 311, 21}, isButton},
        {2104,
         {15, 32, 215, 47},
         [](platform::Window* w) { return dynamic_cast<CShowTextImageCtrl*>(w) != nullptr; }},
        {2105,
         {10, 50, 318, 191},
         [](platform::Window* w) { return dynamic_cast<CStandardListCtrl*>(w) != nullptr; }},
        {2106,
         {10, 194, 290, 209},
         [](platform::Window* w) { return dynamic_cast<CShowTextImageCtrl*>(w) != nullptr; }},
        {2107, {18, 210, 97, 233}, isButton},
        {2108, {127, 210, 206, 233}, isButton},
        {2109, {228, 210, 307, 233}, isButton},
    };
    // Each control is checked for its class, its rectangle in the dialog's client area and its
    // visibility; ASSERT_NE stops the case before a null child is dereferenced.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        platform::Window* child = dialog->FindChild(e.id);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(e.isClass(child));
        EXPECT_EQ(child->RectInParent(), e.rect);
        EXPECT_TRUE(child->IsVisible());
    }

    // Each lookup searches only its own family.
    EXPECT_EQ(dialog->FindButtonCtrl(2107), dialog->FindChild(2107));
    // The cast gives both sides the same pointer type, because FindStaticCtrl returns a CBasicCtrl
    // pointer.
    EXPECT_EQ(static_cast<platform::Window*>(dialog->FindStaticCtrl(2106)), dialog->FindChild(2106));
    EXPECT_EQ(static_cast<platform::Window*>(dialog->FindListCtrl(2105)), dialog->FindChild(2105));
    // An id of another family gives null, even though a child with that id exists.
    EXPECT_EQ(dialog->FindButtonCtrl(2105), nullptr);
    EXPECT_EQ(dialog->FindStaticCtrl(2107), nullptr);
    EXPECT_EQ(dialog->FindListCtrl(2106), nullptr);
}

TEST_F(LayoutFrameTest, ControlsCarryTheirLayoutProperties) {
    auto dialog = OpenDialog();
    CBasicButton* login = dialog->FindButtonCtrl(2107);
    ASSERT_NE(login, nullptr);
    // These values come from the document's record for 2107 and check that the button took the
    // state count, text, offset, colours and paint mode.
    EXPECT_EQ(login->m_nStatusCount, 4);
    EXPECT_EQ(login->m_strText.value_or(""), "Log In");
    EXPECT_EQ(login->m_ptTextOffset, (platform::Point{0, 6}));
    EXPECT_EQ(login->m_clrText, 0xFFF4F5F7u);
    EXPECT_EQ(login->m_clrBorder, 0xFF7E9DB9u);
    EXPECT_EQ(login->m_nPaintMode, 4u);

    // The list gets a window font of the layout's face and height, the one
    // font the frame made.
    platform::Window* list = dialog->FindChild(2105);
    ASSERT_NE(list, nullptr);
    // The font is checked for null first, since it is dereferenced on the next lines.
    ASSERT_NE(list->GetFont(), nullptr);
    EXPECT_EQ(list->GetFont()->FaceName(), "宋体");
    EXPECT_EQ(list->GetFont()->SizeInPixels(), 12.0f);
    // vecFonts holds only the one font, and it is the very object set on the list, so the frame
    // owns the list's font.
    ASSERT_EQ(dialog->vecFonts.size(), 1u);
    EXPECT_EQ(dialog->vecFonts[0].get(), list->GetFont());

    // GetCtrlLayout returns 0 and fills the record for a known id. For an unknown id it returns 1
    // and leaves the caller's record as it was; the 77 put in beforehand is still there.
    ControlLayout record;
    EXPECT_EQ(dialog->GetCtrlLayout(2105, record), 0);
    EXPECT_EQ(record.clrText, 0x00694106u);
    ControlLayout untouched;
    untouched.nCtrlID = 77;
    EXPECT_EQ(dialog->GetCtrlLayout(9999, untouched), 1);
    EXPECT_EQ(untouched.nCtrlID, 77);

    // Keys match only in the document's exact letter case, the text comes back exactly as the
    // document spells it, and an unknown key gives an empty string.
    EXPECT_EQ(dialog->GetLayoutString("SEARCH_DEVICE_LIST_ITEM_TYPE"), "Devcie Type");
    EXPECT_EQ(dialog->GetLayoutString("search_device_list_item_type"), "");
}

// Each WindowRef is taken before the reload. After the pump, every one of them must test false,
// which shows that the first build's windows were destroyed and not just detached.
TEST_F(LayoutFrameTest, SecondLoadLeavesOnlyTheSecondBuild) {
    auto dialog = OpenDialog();
    std::vector<platform::WindowRef> first;
    for (platform::Window* child : dialog->Children()) first.push_back(child->Ref());
    ASSERT_EQ(first.size(), 9u);

    dialog->LoadLayout(kLayoutFile, 201, "Standard");
    host.Pump();
    for (const platform::WindowRef& old : first) EXPECT_FALSE(old) << "a control of the first build survived";
    EXPECT_EQ(dialog->Children().size(), 9u);
    // The three lookup maps together hold exactly nine entries, so the entries of the first build
    // were removed and not kept beside the new ones.
    EXPECT_EQ(dialog->mapButtons.size() + dialog->mapStatics.size() + dialog->mapLists.size(), 9u);
    EXPECT_EQ(dialog->vecFonts.size(), 1u);
}

TEST_F(LayoutFrameTest, ClassKeywordsShowAndTooltipsFollowTheRecords) {
    std::string text = LayoutFolder::Document("english.xml");
    // Other letter case: no window, the record stays.
    text = ReplaceOnce(text, "CtrlClass=\"ShowImageCtrl\"", "CtrlClass=\"showimagectrl\"");
    // Shown 0 with WS_VISIBLE: present, hidden.
    text = ReplaceOnce(text, "CtrlShow=\"5\" CtrlText=\"Device List\" CtrlTextOffSet=\"13,2\"",
                       "CtrlShow=\"0\" CtrlText=\"Device List\" CtrlTextOffSet=\"13,2\"");
    // A drift button with an empty description still gets a tooltip.
    text = ReplaceOnce(text, "CtrlClass=\"StandardButton\"", "CtrlClass=\"DriftButton\"");
    // ReplaceOnce changes only the first match. Going by the checks below, the class edit and the
    // empty description both land on the record of 2103.
    text = ReplaceOnce(text, "CtrlDiscrip=\"Close Button\"", "CtrlDiscrip=\"\"");
    folder.WriteLayout(text);

    auto dialog = OpenDialog();
    // A class keyword in other letter case builds no window, but the record is still kept under
    // the text as written.
    EXPECT_EQ(dialog->FindChild(2101), nullptr);
    ControlLayout record;
    EXPECT_EQ(dialog->GetCtrlLayout(2101, record), 0);
    EXPECT_EQ(record.strClass, "showimagectrl");

    // 2104 is the control whose record was edited to CtrlShow 0. It exists but is not visible.
    CBasicCtrl* title = dialog->FindStaticCtrl(2104);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->IsVisible());

    // The edited button was built as a drift button, and it has a tooltip even though its
    // description is now empty.
    auto* drift = dynamic_cast<CDriftButton*>(dialog->FindButtonCtrl(2103));
    ASSERT_NE(drift, nullptr);
    EXPECT_TRUE(drift->m_hToolTip);
}

TEST_F(LayoutFrameTest, DestroyingTheFrameRemovesEveryControlAndReleasesTheXmlSetUp) {
    // The count is read first because other objects on this thread may already hold set-ups; the
    // frame adds one and gives it back when it is destroyed.
    const int held = XmlThreadInit::CountOnThisThread();
    auto dialog = OpenDialog();
    EXPECT_EQ(XmlThreadInit::CountOnThisThread(), held + 1);
    std::vector<platform::WindowRef> controls;
    for (platform::Window* child : dialog->Children()) controls.push_back(child->Ref());
    dialog.reset();
    host.Pump();
    for (const platform::WindowRef& c : controls) EXPECT_FALSE(c);
    EXPECT_EQ(XmlThreadInit::CountOnThisThread(), held);
}

TEST_F(LayoutFrameTest, MissingLayoutBuildsNothing) {
    // With the document gone, the load builds no controls, every lookup gives null and every
    // string lookup gives an empty string.
    std::filesystem::remove(folder.ToolFolder() / "WndLayoutInfo.xml");
    auto dialog = OpenDialog();
    EXPECT_TRUE(dialog->Children().empty());
    EXPECT_EQ(dialog->FindListCtrl(2105), nullptr);
    EXPECT_EQ(dialog->GetLayoutString("SEARCH_DEVICE_LIST_ITEM_IP"), "");
}

// The window made from each built-in document: 328 x 245, the two top
// corners cut in runs of 5, 3, 2 and 1 pixels, square bottom corners.
TEST_F(LayoutFrameTest, EveryBuiltInDocumentGivesTheSameShapedWindow) {
    for (const char* name : {"english.xml", "chinese-simplified.xml", "japanese.xml", "french.xml",
                             "spanish.xml", "italian.xml", "dutch.xml"}) {
        SCOPED_TRACE(name);
        folder.UseDocument(name);
        auto dialog = std::make_unique<FactoryDialog>();
        dialog->SetRegionImagePath((folder.PictureFolder() / "SearchDevice_BlackGround.bmp").string());
        ASSERT_TRUE(dialog->CreateModeless());
        host.Pump();
        EXPECT_EQ(dialog->WindowRect().GetSize(), (platform::Size{328, 245}));
        EXPECT_EQ(dialog->Children().size(), 9u);
        ASSERT_TRUE(dialog->GetRegion().has_value());
        const platform::Region& region = *dialog->GetRegion();
        EXPECT_EQ(region.Bounds(), (platform::Rect{0, 0, 328, 245}));
        // On row y the first run[y] columns at each side are outside the region. For row 0, x 0 to
        // 4 and x 323 to 327 are cut, while x 5 and x 322 are kept. From row 4 down, the corner
        // pixels are inside.
        const int run[] = {5, 3, 2, 1};
        for (int y = 0; y < 4; ++y) {
            EXPECT_FALSE(region.Contains({run[y] - 1, y})) << "left, row " << y;
            EXPECT_TRUE(region.Contains({run[y], y})) << "left, row " << y;
            EXPECT_FALSE(region.Contains({328 - run[y], y})) << "right, row " << y;
            EXPECT_TRUE(region.Contains({327 - run[y], y})) << "right, row " << y;
        }
        EXPECT_TRUE(region.Contains({0, 4}));
        EXPECT_TRUE(region.Contains({327, 4}));
        EXPECT_TRUE(region.Contains({0, 244}));
        EXPECT_TRUE(region.Contains({327, 244}));
    }
}

TEST_F(LayoutFrameTest, DialogSizeIsRightByBottomOfTheLayoutAtTheCurrentPosition) {
    // The document's origin is 10,20 and the create rectangle is 480 x 325 at 40,30. The window
    // keeps 40,30, and its expected 338 x 265 equals the document's right and bottom, 328 and 245,
    // plus its 10 and 20. layout.rcPos then holds the same rectangle.
    folder.WriteLayout(ReplaceOnce(LayoutFolder::Document("english.xml"), "DialogPos=\"0,0,328,245\"",
                                   "DialogPos=\"10,20,328,245\""));
    auto dialog = std::make_unique<FactoryDialog>();
    dialog->SetCreateParams(platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{40, 30, 520, 355});
    ASSERT_TRUE(dialog->CreateModeless());
    host.Pump();
    EXPECT_EQ(dialog->WindowRect(), (platform::Rect{40, 30, 378, 295}));
    EXPECT_EQ(dialog->layout.rcPos, (LayoutRect{40, 30, 378, 295}));
}

TEST_F(LayoutFrameTest, MissingRegionBitmapLeavesTheWindowRectangular) {
    auto dialog = std::make_unique<FactoryDialog>();
    // Without the bitmap a region is still set, and it covers the whole rectangle, including the
    // corner pixel 0,0 that the bitmap would cut.
    dialog->SetRegionImagePath((folder.PictureFolder() / "no-such.bmp").string());
    ASSERT_TRUE(dialog->CreateModeless());
    host.Pump();
    ASSERT_TRUE(dialog->GetRegion().has_value());
    EXPECT_TRUE(dialog->GetRegion()->Contains({0, 0}));
    EXPECT_EQ(dialog->GetRegion()->Bounds(), (platform::Rect{0, 0, 328, 245}));
}

TEST_F(LayoutFrameTest, SizeChangesPassTheDifferenceFromTheLastSize) {
    BookkeepingDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless());
    // BookkeepingDialog has no factory, so this load only sizes the window. The clear drops any
    // notices sent during the load.
    dialog.LoadLayout(kLayoutFile, 201, "Standard");  // 328 x 245, notification on from here
    dialog.changes.clear();
    // From 328 x 245 to 338 x 250 passes 10,5; from there to 340 x 240 passes 2,-10. Each
    // difference is taken from the last size, not from the layout's size.
    dialog.Move(0, 0, 338, 250);
    dialog.Move(0, 0, 340, 240);
    EXPECT_EQ(dialog.changes, (std::vector<platform::Point>{{10, 5}, {2, -10}}));
    EXPECT_EQ(dialog.m_rcLastClient, (platform::Rect{0, 0, 340, 240}));
}

TEST_F(LayoutFrameTest, ControlsAskingForColoursGetTheirLayoutTextColour) {
    auto dialog = OpenDialog();
    platform::MemoryDC dc(4, 4);
    // A colour request from the list sets the text colour of its record, the same 0x00694106 that
    // GetCtrlLayout reported, on the device context.
    platform::ControlColorRequest request{&dc, dialog->FindChild(2105), platform::CTLCOLOR_STATIC,
                                          std::nullopt};
    dialog->Send(platform::ControlColorMessage::Pack(&request));
    EXPECT_EQ(dc.TextColor(), 0x00694106u);

    // A request for the dialog itself is answered by filling in the background colour; the
    // message's return value is not checked.
    platform::ControlColorRequest own{&dc, dialog.get(), platform::CTLCOLOR_DLG, std::nullopt};
    const std::intptr_t result = dialog->Send(platform::ControlColorMessage::Pack(&own));
    (void)result;
    EXPECT_EQ(own.background.value_or(0), 0xFFFFFFFFu);
}

TEST_F(LayoutFrameTest, PressInTheTopBandDragsTheWindow) {
    // 27 and 28 lie on either side of CaptionDragHeight. The window moves by the full 15,12 only
    // when the press is above that line.
    for (int y : {27, 28}) {
        SCOPED_TRACE(y);
        auto dialog = OpenDialog();
        const platform::Rect before = dialog->WindowRect();
        // A point of the band that no control covers.
        const platform::Point start = dialog->ClientToScreen(platform::Point{315, y});
        host.PointerButton(platform::MouseButton::Left, true, start);
        host.PointerMove(start + platform::Point{15, 12}, platform::MK_LBUTTON);
        host.PointerButton(platform::MouseButton::Left, false, start + platform::Point{15, 12});
        host.Pump();
        const platform::Rect after = dialog->WindowRect();
        const platform::Point moved = y < CaptionDragHeight ? platform::Point{15, 12} : platform::Point{0, 0};
        EXPECT_EQ(after.TopLeft(), (before.TopLeft() + moved));
    }
}

// A host whose window manager moves windows asks before the press where the
// band is: the dialog's own band and the display controls in it, not the
// close button, and nothing below the band.
TEST_F(LayoutFrameTest, TheHostIsToldWhereTheBandIs) {
    // The title's rectangle reaches row 29, but only its part above the band counts. The close
    // button at 305,15 does not drag, while the logo and the title do.
    auto dialog = OpenDialog();
    const struct Case {
        platform::Point client;
        bool drags;
        const char* what;
    } cases[] = {
        {{315, 27}, true, "the dialog's band"},
        {{315, 28}, false, "the dialog below its band"},
        {{12, 12}, true, "the logo"},
        {{100, 27}, true, "the title"},
        {{100, 28}, false, "the title below the band"},
        {{305, 15}, false, "the close button"},
        {{100, 100}, false, "the device list"},
        {{50, 220}, false, "Log In"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host.IsWindowDragPoint(dialog->ClientToScreen(c.client)), c.drags) << c.what;
}

}  // namespace
