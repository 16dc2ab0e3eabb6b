/*
 * Checks ReadWndLayoutInfo, which fills a DialogLayout from a layout XML file for one dialog id
 * and one section name. It is run against the shipped language documents, small golden files, and
 * scratch files built in the test. The fixture sets SCOUTREL_BASE_DIR to /base, so background
 * paths come out under /base/ZelvoSearchTools/Picture. The tests pin several behaviours: what a
 * read resets and what it keeps, how duplicate dialogs and controls are resolved, and how partial
 * values carry over between controls. They also pin which files give an empty record, and how an
 * absent attribute throws once part of the record is filled.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/WndLayoutReader.h"
#include "layout/XmlDocument.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/LayoutTestFiles.h"

namespace {

// Base folder for every expected path. A control with an empty background path comes out as
// "/base" alone, the base joined with nothing.
constexpr const char* kBase = "/base";

class WndLayoutReaderTest : public ::testing::Test {
protected:
    // The guard is a member, so the variable stays set for the whole test, including the reads in
    // the test body.
    void SetUp() override { environment_.Set("SCOUTREL_BASE_DIR", kBase); }

    // Reads a file that must read without an error.
    DialogLayout Read(const std::string& path, std::int32_t dialogId = 201,
                      const std::string& section = "Standard") {
        DialogLayout layout;
        EXPECT_EQ(ReadWndLayoutInfo(layout, path, dialogId, section), TRUE) << path;
        return layout;
    }

    EnvironmentGuard environment_;
};

// Expected values for one control of english.xml. Each field is compared with the ControlLayout
// member of the same role in the loop below. Fields the shipped controls all share, such as
// colours, border and font, are checked there as constants instead.
struct ShippedControl {
    std::int32_t id;
    const char* cls;
    const char* bgPath;  // as it becomes with the base folder
    std::int32_t statusCount;
    std::int32_t paintMode;
    LayoutRect pos;
    const char* text;
    LayoutPoint textOffset;
    LayoutColor textColor;
    std::int32_t fontSize;
    const char* discrip;
};

TEST_F(WndLayoutReaderTest, EnglishDocumentGivesTheMainWindow) {
    const DialogLayout layout = Read(ShippedLayout("english.xml"));

    EXPECT_EQ(layout.nDialogID, 201);
    EXPECT_EQ(layout.strText, "Zelvo Roamvera");
    EXPECT_EQ(layout.strDiscrip, "Search Device Windows");
    EXPECT_EQ(layout.strBGPath, "/base/ZelvoSearchTools/Picture/SearchDevice_BlackGround.png");
    EXPECT_EQ(layout.strBGColor, "255,255,255");
    // The text "255,255,255" is kept as read, and clrBG holds the packed value.
    EXPECT_EQ(layout.clrBG, 0x00FFFFFFu);
    EXPECT_EQ(layout.nPaintMode, 8);
    EXPECT_EQ(layout.ptTextOffset, (LayoutPoint{0, 0}));
    EXPECT_EQ(layout.strTextColor, "244,245,247");
    // Red sits in the low byte: 244 is F4, so "244,245,247" packs to 0x00F7F5F4.
    EXPECT_EQ(layout.clrText, 0x00F7F5F4u);
    EXPECT_EQ(layout.strFont, "宋体");
    EXPECT_EQ(layout.nFontSize, 12);
    EXPECT_EQ(layout.rcPos, (LayoutRect{0, 0, 328, 245}));

    const std::string pictures = "/base/ZelvoSearchTools/Picture/";
    const std::string button = pictures + "ButtonMax.png";
    // Controls without a background image expect "/base", the base joined with an empty relative
    // part, rather than an empty string.
    const ShippedControl expected[] = {
        {2101,
         "ShowImageCtrl",
         "/base/ZelvoSearchTools/Picture/logo.png",
         1,
         4,
         {7, 7, 23, 23},
         "",
         {0, 0},
         0x00FFFFFF,
         12,
         "LOG Image Show"},
        {2102,
         "ShowTextCtrl",
         "/base",
         1,
         4,
         {30, 4, 300, 29},
         "Zelvo Roamvera",
         {0, 0},
         0x00F7F5F4,
         21,
         "Dialog Title"},
        {2103,
         "StandardButton",
         "/base/ZelvoSearchTools/Picture/close.png",
         4,
         4,
         {300, 10, 311, 21},
         "",
         {0, 0},
         0x00F7F5F4,
         12,
         "Close Button"},
        {2104,
         "ShowTextImageCtrl",
         "/base",
         1,
         4,
         {15, 32, 215, 47},
         "Device List",
         {13, 2},
         0x00F7F5F4,
         12,
         "Device List Title"},
        {2105,
         "StandardListCtrl",
         "/base",
         1,
         1,
         {10, 50, 318, 191},
         "Device List",
         {0, 0},
         0x00694106,
         12,
         "Device List Show"},
        {2106,
         "ShowTextImageCtrl",
         "/base/ZelvoSearchTools/Picture/Brush.png",
         1,
         4,
         {10, 194, 290, 209},
         "Searching new devices,please wait…",
         {15, 1},
         0x00F7F5F4,
         12,
         ""},
        {2107,
         "StandardButton",
         "/base/ZelvoSearchTools/Picture/ButtonMax.png",
         4,
         4,
         {18, 210, 97, 233},
         "Log In",
         {0, 6},
         0x00F7F5F4,
         12,
         "Log In Button"},
        {2108,
         "StandardButton",
         "/base/ZelvoSearchTools/Picture/ButtonMax.png",
         4,
         4,
         {127, 210, 206, 233},
         "Refresh",
         {0, 6},
         0x00F7F5F4,
         12,
         "Refresh Button"},
        {2109,
         "StandardButton",
         "/base/ZelvoSearchTools/Picture/ButtonMax.png",
         4,
         4,
         {228, 210, 307, 233},
         "My Storage",
         {0, 6},
         0x00F7F5F4,
         12,
         "My Storage Button"},
    };
    // The size is asserted first, so the per-id lookups below cover every control and leave no
    // room for an extra one.
    ASSERT_EQ(layout.mapCtrlLayouts.size(), std::size(expected));
    for (const ShippedControl& e : expected) {
        SCOPED_TRACE("control " + std::to_string(e.id));
        ASSERT_EQ(layout.mapCtrlLayouts.count(e.id), 1u);
        const ControlLayout& c = layout.mapCtrlLayouts.at(e.id);
        EXPECT_EQ(c.nCtrlID, e.id);
        EXPECT_EQ(c.strClass, e.cls);
        EXPECT_EQ(c.strBGPath, e.bgPath);
        EXPECT_EQ(c.nBGStatusCount, e.statusCount);
        EXPECT_EQ(c.strBGColor, "255,255,255");
        EXPECT_EQ(c.clrBG, 0x00FFFFFFu);
        EXPECT_EQ(c.strBorderColor, "126,157,185");
        EXPECT_EQ(c.clrBorder, 0x00B99D7Eu);
        EXPECT_EQ(c.nPaintMode, e.paintMode);
        // Every control but the list control 2105 has the same style value.
        EXPECT_EQ(c.dwStyle, e.id == 2105 ? 0x50000001u : 0x50000000u);
        EXPECT_EQ(c.nPosType, 3);
        EXPECT_EQ(c.rcPos, e.pos);
        EXPECT_EQ(c.nShow, 5);
        EXPECT_EQ(c.strText, e.text);
        EXPECT_EQ(c.ptTextOffset, e.textOffset);
        EXPECT_EQ(c.clrText, e.textColor);
        EXPECT_EQ(c.strFont, "宋体");
        EXPECT_EQ(c.nFontSize, e.fontSize);
        EXPECT_EQ(c.strDiscrip, e.discrip);
    }

    // The whole string map is compared, so a string that is extra, missing or has a different
    // value fails the test.
    const decltype(layout.mapStrings) strings = {
        {"SEARCH_DEVICE_LIST_ITEM_NAME", "Host Name"},
        {"SEARCH_DEVICE_LIST_ITEM_IP", "IP Address"},
        {"SEARCH_DEVICE_LIST_ITEM_TYPE", "Devcie Type"},
        {"SEARCH_DEVICE_LIST_HEADER_FONT_NAME", "宋体"},
        {"SEARCH_DEVICE_LIST_HEADER_FONT_SIZE", "12"},
        {"SEARCH_DEVICE_LIST_HEADER_FONT_COLOR", "244,245,247"},
        {"SEARCH_DEVICE_WATI_TIME_WARNING", "Searching new devices,please wait"},
    };
    EXPECT_EQ(layout.mapStrings, strings);
}

// All seven language documents must read with TRUE and no exception. They must give the same
// window position, the same nine control ids and seven strings.
TEST_F(WndLayoutReaderTest, EveryShippedDocumentReadsCleanly) {
    for (const char* name : {"english.xml", "chinese-simplified.xml", "japanese.xml", "french.xml",
                             "spanish.xml", "italian.xml", "dutch.xml"}) {
        SCOPED_TRACE(name);
        DialogLayout layout;
        // ASSERT_NO_THROW is used because an absent attribute makes the reader throw
        // LayoutAttributeMissing, as the test further down shows.
        ASSERT_NO_THROW(EXPECT_EQ(ReadWndLayoutInfo(layout, ShippedLayout(name), 201, "Standard"), TRUE));
        EXPECT_EQ(layout.nDialogID, 201);
        EXPECT_EQ(layout.rcPos, (LayoutRect{0, 0, 328, 245}));
        std::vector<std::int32_t> ids;
        for (const auto& [id, control] : layout.mapCtrlLayouts) ids.push_back(id);
        // The ids are collected by iterating the map and compared in order, so they must come out
        // ascending.
        EXPECT_EQ(ids, (std::vector<std::int32_t>{2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 2109}));
        EXPECT_EQ(layout.mapStrings.size(), 7u);
        EXPECT_EQ(layout.mapCtrlLayouts.at(2105).dwStyle, 0x50000001u);
    }
}

// Reads dialog 201 first, then reads an id that the file does not hold, into the same record. That
// read still returns TRUE.
TEST_F(WndLayoutReaderTest, OtherDialogGivesEmptyRecordButKeepsTheUnresetFields) {
    DialogLayout layout = Read(ShippedLayout("english.xml"));
    ASSERT_EQ(ReadWndLayoutInfo(layout, ShippedLayout("english.xml"), 202, "Standard"), TRUE);

    // Background colour and position keep their values until a matching
    // section sets them again; everything else is reset.
    DialogLayout expected;
    expected.strBGColor = "255,255,255";
    expected.clrBG = 0x00FFFFFF;
    expected.rcPos = LayoutRect{0, 0, 328, 245};
    // Compares the whole record, so any field outside the three kept ones that keeps a dialog-201
    // value fails.
    EXPECT_EQ(layout, expected);
}

// "Compact" is not a section of the file. The dialog's own text, description and all seven strings
// are still read. Section fields such as background path, paint mode, font and controls stay at
// their reset values.
TEST_F(WndLayoutReaderTest, MissingSectionGivesDialogTextAndStringsOnly) {
    const DialogLayout layout = Read(ShippedLayout("english.xml"), 201, "Compact");
    EXPECT_EQ(layout.nDialogID, 201);
    EXPECT_EQ(layout.strText, "Zelvo Roamvera");
    EXPECT_EQ(layout.strDiscrip, "Search Device Windows");
    EXPECT_EQ(layout.mapStrings.size(), 7u);
    EXPECT_TRUE(layout.mapCtrlLayouts.empty());
    EXPECT_EQ(layout.strBGPath, "");
    EXPECT_EQ(layout.nPaintMode, 0);
    EXPECT_EQ(layout.strFont, "");
}

// Both dialogs in the golden file have id 201. Dialog-level values are overwritten by the second,
// while controls are merged: an id already present keeps the first dialog's control and a new id
// is added.
TEST_F(WndLayoutReaderTest, SameDialogTwiceLaterDialogValuesWinFirstIdsWin) {
    const DialogLayout layout = Read(GoldenLayout("two-dialogs.xml"));
    EXPECT_EQ(layout.strText, "Second");
    EXPECT_EQ(layout.strDiscrip, "second dialog");
    ASSERT_EQ(layout.mapCtrlLayouts.size(), 2u);
    EXPECT_EQ(layout.mapCtrlLayouts.at(2101).strText, "from first");
    EXPECT_EQ(layout.mapCtrlLayouts.at(2102).strText, "new in second");

    // A string inside the section is found; one outside every DialogInfo, or
    // in a DialogInfo that is not a child of WindowInformation, is not.
    const decltype(layout.mapStrings) strings = {
        {"IN_SECTION", "found inside the section"},
        {"SHARED", "from first"},
        {"ONLY_SECOND", "added by second"},
    };
    EXPECT_EQ(layout.mapStrings, strings);
}

// Two controls with one id in one dialog: the first control is kept and the second is dropped.
TEST_F(WndLayoutReaderTest, DuplicateControlIdKeepsTheFirst) {
    const DialogLayout layout = Read(GoldenLayout("duplicate-ctrl-id.xml"));
    ASSERT_EQ(layout.mapCtrlLayouts.size(), 1u);
    EXPECT_EQ(layout.mapCtrlLayouts.at(2101).strText, "first");
}

TEST_F(WndLayoutReaderTest, DialogIdIsReadAsDecimalInteger) {
    // The dialog whose DialogID is " 201" and the one whose DialogID is "201abc" both match 201,
    // since the id is read like ParseLayoutInteger. The text comes from the later one, and the
    // strings of both are merged.
    const DialogLayout decimal = Read(GoldenLayout("dialog-id-forms.xml"), 201);
    EXPECT_EQ(decimal.strText, "trailing letters");
    EXPECT_EQ(decimal.mapStrings, (decltype(decimal.mapStrings){{"BLANK", " 201"}, {"LETTERS", "201abc"}}));

    // The hexadecimal form reads as 0, so only a request for dialog 0 finds it.
    const DialogLayout zero = Read(GoldenLayout("dialog-id-forms.xml"), 0);
    EXPECT_EQ(zero.strText, "hexadecimal");
    EXPECT_EQ(zero.mapStrings, (decltype(zero.mapStrings){{"HEX", "0xC9"}}));
}

TEST_F(WndLayoutReaderTest, PartialValuesLeaveWhatThePreviousControlSet) {
    const DialogLayout layout = Read(GoldenLayout("partial-values.xml"));
    ASSERT_EQ(layout.mapCtrlLayouts.size(), 4u);
    // The four controls are read in id order. Fields that are not cleared for each control carry
    // over from the control read before.
    const ControlLayout& full = layout.mapCtrlLayouts.at(1);
    const ControlLayout& twoPart = layout.mapCtrlLayouts.at(2);
    const ControlLayout& empty = layout.mapCtrlLayouts.at(3);
    const ControlLayout& fivePart = layout.mapCtrlLayouts.at(4);

    EXPECT_EQ(full.strBGPath, "/base/ZelvoSearchTools/Picture/a.png");
    EXPECT_EQ(full.clrBG, 0x001E140Au);
    EXPECT_EQ(full.rcPos, (LayoutRect{1, 2, 4, 6}));
    EXPECT_EQ(full.ptTextOffset, (LayoutPoint{7, 8}));
    EXPECT_EQ(full.clrText, 0x00010101u);

    // "5,5" sets only left; "300,0,0" keeps the low 8 bits of red. The text
    // offset and text colour without a comma show the cleared values, since
    // those are cleared for every control.
    EXPECT_EQ(twoPart.strBGPath, "/base");
    // Top, right and bottom stay {2,4,6}, the values control 1's "1,2,3,4" gave.
    EXPECT_EQ(twoPart.rcPos, (LayoutRect{5, 2, 4, 6}));
    EXPECT_EQ(twoPart.clrBG, 0x0000002Cu);
    EXPECT_EQ(twoPart.ptTextOffset, (LayoutPoint{0, 0}));
    EXPECT_EQ(twoPart.strTextColor, "2");
    EXPECT_EQ(twoPart.clrText, 0u);

    // A background colour without a comma keeps the previous control's value.
    EXPECT_EQ(empty.strBGColor, "7");
    EXPECT_EQ(empty.clrBG, 0x0000002Cu);
    EXPECT_EQ(empty.rcPos, (LayoutRect{5, 5, 5, 5}));

    EXPECT_EQ(fivePart.clrBG, 0x00030201u);
    EXPECT_EQ(fivePart.rcPos, (LayoutRect{1, 2, 4, 6}));
    EXPECT_EQ(fivePart.ptTextOffset, (LayoutPoint{3, -4}));
}

// The read throws LayoutAttributeMissing, which names the element and the attribute and gives a
// positive offset. The caller's layout keeps what was written before the throw: the dialog fields,
// the font and two controls, but no strings.
TEST_F(WndLayoutReaderTest, AbsentAttributeAbandonsTheReadKeepingWhatWasRead) {
    DialogLayout layout;
    try {
        ReadWndLayoutInfo(layout, GoldenLayout("missing-font-size.xml"), 201, "Standard");
        FAIL() << "the read should stop at the absent attribute";
    } catch (const LayoutAttributeMissing& missing) {
        EXPECT_EQ(missing.Element(), "CtrlInfo");
        EXPECT_EQ(missing.Attribute(), "CtrlFontSize");
        EXPECT_NE(std::string(missing.what()).find("CtrlFontSize"), std::string::npos);
        EXPECT_GT(missing.Offset(), 0);
    }
    EXPECT_EQ(layout.nDialogID, 201);
    EXPECT_EQ(layout.strText, "Missing attribute");
    EXPECT_EQ(layout.strDiscrip, "stops early");
    EXPECT_EQ(layout.rcPos, (LayoutRect{0, 0, 328, 245}));
    EXPECT_EQ(layout.strFont, "Sans");
    ASSERT_EQ(layout.mapCtrlLayouts.size(), 2u);
    EXPECT_EQ(layout.mapCtrlLayouts.at(2102).strText, "two");
    EXPECT_TRUE(layout.mapStrings.empty());
}

// A missing file, malformed XML, a text file and a folder all make Read see TRUE. Each gives a
// record equal to a default-built DialogLayout.
TEST_F(WndLayoutReaderTest, UnusableFilesReadAsEmptyRecords) {
    const std::string unusable[] = {
        GoldenLayout("no-such-file.xml"), GoldenLayout("not-well-formed.xml"), GoldenLayout("not-xml.txt"),
        SourceDir() + "/tests/layout/layouts",  // a folder
    };
    for (const std::string& path : unusable) {
        SCOPED_TRACE(path);
        const DialogLayout layout = Read(path);
        EXPECT_EQ(layout, DialogLayout{});
    }
}

// A scratch folder with one file in it, both removed at the end.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& text) {
        if (::mkdtemp(folder_) == nullptr) ADD_FAILURE() << "no scratch folder";
        path_ = std::string(folder_) + "/WndLayoutInfo.xml";
        std::ofstream(path_, std::ios::binary) << text;
    }
    // The file is unlinked before rmdir, because rmdir only removes an empty folder.
    ~ScratchFile() {
        ::unlink(path_.c_str());
        ::rmdir(folder_);
    }
    const std::string& path() const { return path_; }

private:
    // A writable array, since mkdtemp rewrites the template. It holds the 27 characters plus the
    // terminator.
    char folder_[32] = "/tmp/scoutrel-layout-XXXXXX";
    std::string path_;
};

// Reads the file's bytes unchanged through rdbuf, so the sizes below count every byte.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(WndLayoutReaderTest, OnlyDialogsDirectlyUnderTheRootAreRead) {
    // 8,000 levels of WindowInformation and DialogInfo (as many as fit in
    // 1 MiB): only the outermost dialog is one of the file's; the strings
    // below it are still its own.
    constexpr int kLevels = 8000;
    std::string nested = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (int i = 0; i < kLevels; ++i) {
        nested += std::string("<WindowInformation><DialogInfo DialogID=\"201\" DialogText=\"") +
                  (i == 0 ? "outer" : "inner") + "\" DialogDiscrip=\"\">";
    }
    nested += "<StringInfo StringID=\"DEEP\" StringValue=\"deepest\" />";
    for (int i = 0; i < kLevels; ++i) nested += "</DialogInfo></WindowInformation>";
    // The temporary ScratchFile lives until the end of this statement, so its file exists for the
    // read and is removed right after it.
    const DialogLayout layout = Read(ScratchFile(nested).path());
    EXPECT_EQ(layout.strText, "outer");
    EXPECT_EQ(layout.mapStrings, (decltype(layout.mapStrings){{"DEEP", "deepest"}}));

    // Under another root element, a WindowInformation holds no dialogs.
    const std::string english = ReadText(ShippedLayout("english.xml"));
    // Copies from the first WindowInformation onward, which drops the XML declaration and makes
    // Other the root element.
    const std::string wrapped = "<Other>" + english.substr(english.find("<WindowInformation")) + "</Other>";
    EXPECT_EQ(Read(ScratchFile(wrapped).path()), DialogLayout{});
}

TEST_F(WndLayoutReaderTest, FilesOverOneMebibyteAreNotRead) {
    const std::string english = ReadText(ShippedLayout("english.xml"));
    const DialogLayout shipped = Read(ShippedLayout("english.xml"));
    // The document padded with a comment to exactly 1 MiB, and one byte more.
    const std::string comment =
        "<!--" + std::string(XmlDocument::kMaxFileSize - english.size() - 7, 'x') + "-->";
    // "<!--" and "-->" take 7 bytes, so english plus comment is exactly kMaxFileSize and the
    // second padding is one byte over.
    for (const std::string& padding : {comment, comment + "\n"}) {
        const std::string text = english + padding;
        SCOPED_TRACE(text.size());
        const DialogLayout layout = Read(ScratchFile(text).path());
        // The limit is inclusive: a file of exactly kMaxFileSize reads like the shipped document,
        // and one byte more gives an empty record.
        if (text.size() <= XmlDocument::kMaxFileSize)
            EXPECT_EQ(layout, shipped);
        else
            EXPECT_EQ(layout, DialogLayout{});
    }
}

// Opening a FIFO for reading would normally block until a writer appears. This test only finishes
// if the reader does not wait, and it expects an empty record.
TEST_F(WndLayoutReaderTest, PipeReadsAsEmptyRecordWithoutWaitingForAWriter) {
    char folder[] = "/tmp/scoutrel-layout-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string pipe = std::string(folder) + "/WndLayoutInfo.xml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(Read(pipe), DialogLayout{});
    ::unlink(pipe.c_str());
    ::rmdir(folder);
}

// An empty path returns FALSE, but the reset has already run: id, controls and strings are
// cleared. rcPos keeps its earlier value, as it does on a read of another dialog.
TEST_F(WndLayoutReaderTest, EmptyPathGivesFalseAfterTheReset) {
    DialogLayout layout = Read(ShippedLayout("english.xml"));
    EXPECT_EQ(ReadWndLayoutInfo(layout, "", 201, "Standard"), FALSE);
    EXPECT_EQ(layout.nDialogID, 0);
    EXPECT_TRUE(layout.mapCtrlLayouts.empty());
    EXPECT_TRUE(layout.mapStrings.empty());
    EXPECT_EQ(layout.rcPos, (LayoutRect{0, 0, 328, 245}));
}

// The comparator orders UTF-8 texts by their UTF-16 code units rather than their bytes.
TEST(Utf16CodeUnitLessTest, OrdersCharactersAboveTheBasicPlaneBeforePrivateUse) {
    const Utf16CodeUnitLess less;
    // U+1F600 is D83D DE00 in UTF-16, below U+FF01; in UTF-8 bytes it is above.
    EXPECT_TRUE(less("\xF0\x9F\x98\x80", "\xEF\xBC\x81"));
    EXPECT_FALSE(less("\xEF\xBC\x81", "\xF0\x9F\x98\x80"));
    // Plain ASCII cases follow ordinary string order: a prefix sorts first and an equal text is
    // not less.
    EXPECT_TRUE(less("A", "B"));
    EXPECT_TRUE(less("AB", "ABC"));
    EXPECT_FALSE(less("ABC", "ABC"));
    // A two-byte sequence still sorts before a four-byte one.
    EXPECT_TRUE(less("\xD7\xAA", "\xF0\x9F\x98\x80"));
    // Malformed bytes keep texts distinct rather than equal.
    EXPECT_TRUE(less("\xFF", "\xFE") != less("\xFE", "\xFF"));
}

}  // namespace
