// The display scale: which source decides, and what a window tree draws at
// scale 2 on a headless host (a back store of twice the size in each
// direction, crisp text, smoothly enlarged pictures, logical coordinates
// everywhere else).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Dialog.h"
#include "platform/DisplayScale.h"
#include "platform/Graphics.h"
#include "platform/HeadlessHost.h"
#include "platform/Screenshot.h"

using namespace platform;

namespace {

TEST(DisplayScale, FirstDecidingSourceWins) {
    using S = std::optional<std::string>;
    using O = std::optional<int>;
    struct Case {
        S program, toolkit, dpi;
        O output;
        int expected;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1},
        {S("2"), std::nullopt, std::nullopt, std::nullopt, 2},
        {S("1"), S("2"), S("192"), O(2), 1},                    // the program's variable goes first
        {std::nullopt, S("2"), S("96"), O(1), 2},               // then the toolkit's
        {S("3"), std::nullopt, std::nullopt, std::nullopt, 2},  // more than 2 is 2
        {S("0"), S("2"), std::nullopt, std::nullopt, 2},        // not a scale: the next source decides
        {S("1.5"), std::nullopt, S("144"), std::nullopt, 2},
        {S(""), S("x"), S("143.9"), std::nullopt, 1},
        {std::nullopt, std::nullopt, S("144"), std::nullopt, 2},
        {std::nullopt, std::nullopt, S("96"), std::nullopt, 1},
        {std::nullopt, std::nullopt, S("many"), std::nullopt, 1},
        // A compositor's output scale goes before the X resources.
        {std::nullopt, std::nullopt, S("96"), O(2), 2},
        {std::nullopt, std::nullopt, S("192"), O(1), 1},
        {std::nullopt, std::nullopt, std::nullopt, O(3), 2},
        {std::nullopt, std::nullopt, S("144"), O(0), 2},  // no scale told: the resources decide
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDisplayScale({c.program, c.toolkit, c.dpi, c.output}), c.expected)
            << c.program.value_or("-") << " / " << c.toolkit.value_or("-") << " / " << c.dpi.value_or("-")
            << " / " << c.output.value_or(-1);
}

TEST(DisplayScale, DisplayPixelsRoundDownToTheLogicalPixelThatCoversThem) {
    EXPECT_EQ(FromDisplay(Point{21, 7}, 2), (Point{10, 3}));
    EXPECT_EQ(FromDisplay(Point{-1, -4}, 2), (Point{-1, -2}));
    EXPECT_EQ(ToDisplay(Rect{1, 2, 5, 7}, 2), (Rect{2, 4, 10, 14}));
}

// A dialog with a 4 x 4 checker picture drawn at its natural size and a
// line of text.
class PaintedDialog : public Dialog {
public:
    Picture checker{Bitmap(4, 4)};
    PaintedDialog() {
        Bitmap& b = const_cast<Bitmap&>(checker.Pixels());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) b.SetPixel(x, y, (x + y) % 2 ? 0xFF000000 : 0xFFFFFFFF);
    }

protected:
    bool OnEraseBackground(DeviceContext& dc) override {
        Graphics g(dc);
        g.FillRectangle(0xFF808080, ClientRect());
        g.DrawImage(checker, 10, 10);
        g.DrawString("Refresh", Font("DejaVu Sans", 12), 0xFF000000, 20.0f, 20.0f);
        return true;
    }
};

TEST(DisplayScale, AtScaleTwoTheBackStoreHasFourPixelsPerUnit) {
    HeadlessHost host(2);
    PaintedDialog dialog;
    dialog.SetCreateParams(WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 60});
    platform::Region outline(Rect{0, 0, 100, 60});
    outline.Subtract(Rect{0, 0, 3, 1});
    dialog.SetRegion(outline);
    ASSERT_TRUE(dialog.CreateModeless());
    host.Pump();
    const Bitmap& store = *dialog.BackStore();
    EXPECT_EQ(store.GetSize(), (Size{100, 60}));
    EXPECT_EQ(store.PixelWidth(), 200);
    EXPECT_EQ(store.PixelHeight(), 120);
    EXPECT_EQ(dialog.ClientRect(), (Rect{0, 0, 100, 60})) << "coordinates stay logical";

    // The picture is enlarged smoothly: between a white and a black source
    // pixel lie blended display pixels, not a hard doubled edge only.
    bool blended = false;
    for (int x = 20; x < 28; ++x) {
        const Argb p = store.PixelAt(x, 21);
        if ((p & 0xFF) > 0x10 && (p & 0xFF) < 0xF0) blended = true;
    }
    EXPECT_TRUE(blended);

    // Text is drawn at the display's resolution: its strokes have edges
    // that fall on odd display pixels, which a doubled 1x rendering never has.
    bool oddEdge = false;
    for (int y = 40; y < 70 && !oddEdge; ++y)
        for (int x = 41; x < 120; x += 2)
            if (store.PixelAt(x, y) != store.PixelAt(x - 1, y)) {
                oddEdge = true;
                break;
            }
    EXPECT_TRUE(oddEdge);

    // The saved picture has every display pixel, with the outline's cut
    // corner cut at twice its size.
    const Bitmap shot = CaptureWindow(dialog);
    EXPECT_EQ(shot.PixelWidth(), 200);
    EXPECT_EQ(shot.PixelAt(5, 1), 0u);
    EXPECT_NE(shot.PixelAt(6, 1), 0u);
    EXPECT_NE(shot.PixelAt(0, 2), 0u);
}

}  // namespace
