// The committed pictures and icons are exactly what the picture generator
// draws, so the artwork can always be remade from its source.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/resources/ResourceTestFiles.h"

namespace {

// Runs the generator with the arguments before the output folder and checks
// that it writes exactly the named files, each equal to its committed copy.
void ExpectGeneratorReproduces(const std::string& options, const std::vector<std::string>& files,
                               const std::filesystem::path& committedFolder, const std::string& regenerate) {
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("scoutrel-picturegen-" + std::to_string(::getpid()));
    std::filesystem::remove_all(output);
    const std::string command =
        std::string("'") + SCOUTREL_PICTUREGEN_PATH + "' " + options + "'" + output.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(output)) {
        (void)entry;
        ++written;
    }
    EXPECT_EQ(written, files.size()) << "the generator writes exactly the expected files";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(ReadWholeFile(output / file) == ReadWholeFile(committedFolder / file))
            << "regenerate with: " << regenerate;
    }
    std::filesystem::remove_all(output);
}

TEST(PictureGenerator, ReproducesTheCommittedPicturesByteForByte) {
    ExpectGeneratorReproduces(
        "",
        {"SearchDevice_BlackGround.bmp", "SearchDevice_BlackGround.png", "Brush.png", "logo.png",
         "headerbackground.png", "headerclip.png", "close.png", "ButtonMax.png"},
        ResourceSourcePath("pictures"), "scoutrel_picturegen resources/pictures");
}

TEST(PictureGenerator, ReproducesTheCommittedIconsByteForByte) {
    ExpectGeneratorReproduces(
        "--icons ", {"icon-16.png", "icon-32.png", "icon-48.png", "icon-64.png", "icon-128.png"},
        ResourceSourcePath("../packaging/icons"), "scoutrel_picturegen --icons packaging/icons");
}

}  // namespace
