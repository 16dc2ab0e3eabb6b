// Draws the built-in pictures of the main window into a folder.
//   scoutrel_picturegen OUTPUT_FOLDER      the eight picture files
//   scoutrel_picturegen --icons FOLDER     the program's icon at every size
//                                          of the desktop's icon theme
//   scoutrel_picturegen --preview FOLDER   a mock of the main window and
//                                          magnified copies, to look at
// Run it by hand when the artwork changes and commit its output under
// resources/pictures and packaging/icons; a test checks that the committed
// files match it.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/CommandLineParser.h"
#include "tools/picturegen/MockComposition.h"
#include "tools/picturegen/PictureFiles.h"
#include "tools/picturegen/Pictures.h"

namespace {

void WritePictures(const std::filesystem::path& folder) {
    WriteBytes(EncodeBmp24(DrawRegionPicture().get()), folder / "SearchDevice_BlackGround.bmp");
    WritePng(DrawBackground().get(), folder / "SearchDevice_BlackGround.png");
    WritePng(DrawHintBand().get(), folder / "Brush.png");
    WritePng(DrawLogo().get(), folder / "logo.png");
    WritePng(DrawHeaderBackground().get(), folder / "headerbackground.png");
    WritePng(DrawHeaderSeparator().get(), folder / "headerclip.png");
    WritePng(DrawCloseStrip().get(), folder / "close.png");
    WritePng(DrawButtonStrip().get(), folder / "ButtonMax.png");
}

// icon-16.png, icon-32.png, ...: the install names them after the program's
// desktop identifier.
void WriteIcons(const std::filesystem::path& folder) {
    for (int side : kAppIconSides) {
        WritePng(DrawAppIcon(side).get(), folder / ("icon-" + std::to_string(side) + ".png"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // What to draw and where: the pictures, the icons or the previews.
    void (*write)(const std::filesystem::path&) = nullptr;
    std::string folder;
    const auto choose = [&write, &folder](void (*what)(const std::filesystem::path&)) {
        return [&write, &folder, what](const std::string& value) -> std::string {
            if (write != nullptr) {
                return "give one FOLDER, --icons FOLDER or --preview FOLDER";
            }
            write = what;
            folder = value;
            return {};
        };
    };
    CommandLineParser parser(
        "scoutrel_picturegen", {},
        "Draws the built-in pictures of the main window into FOLDER, the program's icon\n"
        "at every size of the desktop's icon theme, or a preview to look at.");
    parser.Positional("FOLDER", "the folder to write the pictures into", choose(&WritePictures));
    parser.Value("icons", 0, "FOLDER", "write the icons into FOLDER instead", choose(&WriteIcons));
    parser.Value("preview", 0, "FOLDER",
                 "write a mock of the main window and magnified\ncopies into FOLDER instead",
                 choose(&WritePreviews));
    parser.Synopsis("FOLDER | --icons FOLDER | --preview FOLDER");
    if (const std::optional<int> exitCode = parser.Parse(argc - 1, argv + 1)) {
        return *exitCode;
    }
    if (write == nullptr) {
        return parser.Fail("give FOLDER, --icons FOLDER or --preview FOLDER");
    }
    try {
        std::filesystem::create_directories(folder);
        write(folder);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "scoutrel_picturegen: " << error.what() << '\n';
        return 1;
    }
}
