#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "desktop/ConfigFiles.h"
#include "layout/ConfigPaths.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/EnvironmentGuard.h"

namespace {

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> Resource(int id, std::string_view type) {
    const auto bytes = FindEmbeddedResource(id, type);
    EXPECT_TRUE(bytes) << id << " " << type;
    return bytes ? std::vector<unsigned char>(bytes->begin(), bytes->end()) : std::vector<unsigned char>();
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The permission bits of a folder, or -1 when it is missing.
int ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// Names of the files in a folder, hidden ones included.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct PictureFile {
    int id;
    const char* type;
    const char* name;
};

constexpr PictureFile kPictures[] = {
    {158, "BMP", "SearchDevice_BlackGround.bmp"},
    {146, "PNG", "SearchDevice_BlackGround.png"},
    {139, "PNG", "Brush.png"},
    {144, "PNG", "logo.png"},
    {147, "PNG", "headerbackground.png"},
    {148, "PNG", "headerclip.png"},
    {141, "PNG", "close.png"},
    {140, "PNG", "ButtonMax.png"},
};

class ConfigFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/scoutrel-config-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        base_ = folder;
        environment_.Set("SCOUTREL_BASE_DIR", base_);
        environment_.Set("LC_ALL", "C");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

    std::string ToolFolder() const { return base_ + "/ZelvoSearchTools"; }
    std::string PictureFolder() const { return ToolFolder() + "/Picture"; }
    std::string LayoutFile() const { return ToolFolder() + "/WndLayoutInfo.xml"; }

    std::string base_;
    EnvironmentGuard environment_;
};

TEST_F(ConfigFilesTest, WritesTheLanguagesLayoutAndEveryPictureByteForByte) {
    ASSERT_EQ(CreateConfigFiles(), TRUE);
    EXPECT_EQ(ReadBytes(LayoutFile()), Resource(150, "XML"));
    for (const PictureFile& picture : kPictures) {
        EXPECT_EQ(ReadBytes(PictureFolder() + "/" + picture.name), Resource(picture.id, picture.type))
            << picture.name;
    }

    environment_.Set("LC_ALL", "ja_JP.UTF-8");
    ASSERT_EQ(CreateConfigFiles(), TRUE);
    EXPECT_EQ(ReadBytes(LayoutFile()), Resource(159, "XML"));
}

TEST_F(ConfigFilesTest, ReplacesExistingFilesCompletely) {
    ASSERT_EQ(::mkdir(ToolFolder().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(PictureFolder().c_str(), 0755), 0);
    const std::string older(20000, 'x');  // longer than any built-in file
    std::ofstream(LayoutFile()) << older;
    std::ofstream(PictureFolder() + "/logo.png") << older;

    ASSERT_EQ(CreateConfigFiles(), TRUE);
    EXPECT_EQ(ReadBytes(LayoutFile()), Resource(150, "XML"));
    EXPECT_EQ(ReadBytes(PictureFolder() + "/logo.png"), Resource(144, "PNG"));
}

// A start finds last start's files: those that hold exactly their bytes
// (a regular file of the user's with no other name, the permissions a new file
// gets) stay as they are, the same file; every other one is replaced, so the
// disk ends up as if every file had been written.
TEST_F(ConfigFilesTest, KeepsFilesThatHoldTheirBytesAndReplacesTheOthers) {
    const std::string logo = PictureFolder() + "/logo.png";
    const std::string elsewhere = base_ + "/elsewhere.png";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct Case {
        const char* what;
        std::function<void()> change;  // done to logo.png after a first start
        bool replaced;
    } cases[] = {
        {"unchanged", [] {}, false},
        {"one byte changed",
         [&] {
             std::fstream file(logo, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(10);
             file.put('?');
         },
         true},
        {"cut short", [&] { std::filesystem::resize_file(logo, 100); }, true},
        {"other permissions", [&] { ::chmod(logo.c_str(), 0600 & ~mask); }, true},
        {"a second name", [&] { ASSERT_EQ(::link(logo.c_str(), elsewhere.c_str()), 0); }, true},
        {"a link to the same bytes",
         [&] {
             std::filesystem::rename(logo, elsewhere);
             ASSERT_EQ(::symlink(elsewhere.c_str(), logo.c_str()), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(ToolFolder());
        std::filesystem::remove(elsewhere);
        ASSERT_EQ(CreateConfigFiles(), TRUE) << c.what;
        c.change();
        struct stat before {};
        ASSERT_EQ(::lstat(logo.c_str(), &before), 0) << c.what;

        ASSERT_EQ(CreateConfigFiles(), TRUE) << c.what;
        struct stat after {};
        ASSERT_EQ(::lstat(logo.c_str(), &after), 0) << c.what;
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << c.what;
        EXPECT_TRUE(S_ISREG(after.st_mode)) << c.what;
        EXPECT_EQ(after.st_mode & 07777, 0644 & ~mask) << c.what;
        EXPECT_EQ(after.st_nlink, 1u) << c.what;
        EXPECT_EQ(ReadBytes(logo), Resource(144, "PNG")) << c.what;
        EXPECT_EQ(Listing(PictureFolder()).size(), std::size(kPictures)) << c.what;
    }
}

TEST_F(ConfigFilesTest, FailsWhenTheBaseFolderIsMissingOrNotAFolder) {
    // Only the last level of each folder is created.
    environment_.Set("SCOUTREL_BASE_DIR", base_ + "/missing");
    EXPECT_EQ(CreateConfigFiles(), FALSE);
    EXPECT_FALSE(Exists(base_ + "/missing"));

    std::ofstream(base_ + "/plain-file") << "not a folder";
    environment_.Set("SCOUTREL_BASE_DIR", base_ + "/plain-file");
    EXPECT_EQ(CreateConfigFiles(), FALSE);
}

TEST_F(ConfigFilesTest, FailsWithoutBaseFolderInsteadOfWritingAtTheRoot) {
    environment_.Unset("SCOUTREL_BASE_DIR");
    environment_.Unset("XDG_DATA_HOME");
    environment_.Unset("HOME");
    EXPECT_EQ(CreateConfigFiles(), FALSE);
    EXPECT_FALSE(Exists("/ZelvoSearchTools"));
}

TEST_F(ConfigFilesTest, PictureFolderThatIsAPlainFileFailsBeforeAnyWrite) {
    ASSERT_EQ(::mkdir(ToolFolder().c_str(), 0755), 0);
    std::ofstream(PictureFolder()) << "not a folder";
    EXPECT_EQ(CreateConfigFiles(), FALSE);
    EXPECT_FALSE(Exists(LayoutFile()));
}

TEST_F(ConfigFilesTest, StopsAtTheFirstPictureThatCannotBeWritten) {
    ASSERT_EQ(::mkdir(ToolFolder().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(PictureFolder().c_str(), 0755), 0);
    // A folder in the place of the third picture cannot be opened as a file.
    ASSERT_EQ(::mkdir((PictureFolder() + "/Brush.png").c_str(), 0755), 0);

    EXPECT_EQ(CreateConfigFiles(), FALSE);
    EXPECT_TRUE(Exists(LayoutFile()));
    EXPECT_TRUE(Exists(PictureFolder() + "/SearchDevice_BlackGround.bmp"));
    EXPECT_TRUE(Exists(PictureFolder() + "/SearchDevice_BlackGround.png"));
    for (const char* later :
         {"logo.png", "headerbackground.png", "headerclip.png", "close.png", "ButtonMax.png"}) {
        EXPECT_FALSE(Exists(PictureFolder() + "/" + later)) << later;
    }
}

// A new account's home has no ~/.local/share yet: the missing levels below
// the home are made private to the user, and nothing above the home is made.
TEST_F(ConfigFilesTest, FreshHomeGetsAPrivateDataHome) {
    struct Case {
        const char* dataHome;              // relative to the fixture folder; nullptr: unset
        std::vector<std::string> created;  // folders that must be new, with mode 0700
        bool succeeds;
    } cases[] = {
        {nullptr, {"home/.local", "home/.local/share"}, true},
        {"home/data/deep", {"home/data", "home/data/deep"}, true},
        // Outside the home only the data home itself is made, never its parents.
        {"elsewhere", {"elsewhere"}, true},
        {"missing/elsewhere", {}, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(base_ + "/home");
        std::filesystem::remove_all(base_ + "/elsewhere");
        ASSERT_EQ(::mkdir((base_ + "/home").c_str(), 0755), 0);
        environment_.Unset("SCOUTREL_BASE_DIR");
        environment_.Set("HOME", base_ + "/home");
        if (c.dataHome) {
            environment_.Set("XDG_DATA_HOME", base_ + "/" + c.dataHome);
        } else {
            environment_.Unset("XDG_DATA_HOME");
        }
        const mode_t oldMask = ::umask(022);
        EXPECT_EQ(CreateConfigFiles(), c.succeeds ? TRUE : FALSE) << (c.dataHome ? c.dataHome : "(unset)");
        ::umask(oldMask);
        for (const std::string& folder : c.created) EXPECT_EQ(ModeOf(base_ + "/" + folder), 0700) << folder;
        if (c.succeeds) {
            EXPECT_EQ(ReadBytes(GetToolFolder() + "/WndLayoutInfo.xml"), Resource(150, "XML"));
            EXPECT_EQ(ReadBytes(GetPictureFolder() + "/logo.png"), Resource(144, "PNG"));
        }
        EXPECT_FALSE(Exists(base_ + "/missing"));
    }
}

TEST_F(ConfigFilesTest, FileInThePlaceOfTheDataHomeIsAFailure) {
    ASSERT_EQ(::mkdir((base_ + "/home").c_str(), 0755), 0);
    std::ofstream(base_ + "/home/.local") << "not a folder";
    environment_.Unset("SCOUTREL_BASE_DIR");
    environment_.Unset("XDG_DATA_HOME");
    environment_.Set("HOME", base_ + "/home");
    EXPECT_EQ(CreateConfigFiles(), FALSE);
}

// A link planted at a file's place is replaced by the new file; what it
// pointed to stays untouched, and no temporary file is left behind.
TEST_F(ConfigFilesTest, LinkAtTheFilesPlaceIsReplacedNotFollowed) {
    ASSERT_EQ(::mkdir(ToolFolder().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(PictureFolder().c_str(), 0755), 0);
    const std::string victim = base_ + "/victim";
    std::ofstream(victim) << "keep me";
    for (const std::string& place : {LayoutFile(), PictureFolder() + "/logo.png"}) {
        ASSERT_EQ(::symlink(victim.c_str(), place.c_str()), 0) << place;
    }
    // A dangling link must not create its target either.
    const std::string nowhere = base_ + "/nowhere";
    ASSERT_EQ(::symlink(nowhere.c_str(), (PictureFolder() + "/close.png").c_str()), 0);

    ASSERT_EQ(CreateConfigFiles(), TRUE);
    EXPECT_EQ(ReadBytes(victim), std::vector<unsigned char>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_FALSE(Exists(nowhere));
    struct stat info {};
    ASSERT_EQ(::lstat(LayoutFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadBytes(LayoutFile()), Resource(150, "XML"));
    EXPECT_EQ(ReadBytes(PictureFolder() + "/logo.png"), Resource(144, "PNG"));
    EXPECT_EQ(ReadBytes(PictureFolder() + "/close.png"), Resource(141, "PNG"));
    EXPECT_EQ(Listing(ToolFolder()), (std::vector<std::string>{"Picture", "WndLayoutInfo.xml"}));
    EXPECT_EQ(Listing(PictureFolder()).size(), std::size(kPictures));
}

TEST_F(ConfigFilesTest, LinkInThePlaceOfAFolderIsRefused) {
    const std::string elsewhere = base_ + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(ToolFolder().c_str(), 0755), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), PictureFolder().c_str()), 0);
    EXPECT_EQ(CreateConfigFiles(), FALSE);
    EXPECT_TRUE(Listing(elsewhere).empty());
}

// Folders that belong to another user are refused like unwritable ones,
// wherever they are on the way to the files: above the base folder (other
// than the system's own), the base folder, the configuration folder and the
// picture folder. Nothing is written into them.
TEST_F(ConfigFilesTest, FolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* owned;  // the folder given to the other user
    } cases[] = {
        {"outer"}, {"outer/base"}, {"outer/base/ZelvoSearchTools"}, {"outer/base/ZelvoSearchTools/Picture"}};
    for (const Case& c : cases) {
        const std::string outer = base_ + "/outer";
        std::filesystem::remove_all(outer);
        const std::string base = outer + "/base";
        std::filesystem::create_directories(base + "/ZelvoSearchTools/Picture");
        ASSERT_EQ(::chown((base_ + "/" + c.owned).c_str(), kOtherUser, kOtherUser), 0) << c.owned;
        environment_.Set("SCOUTREL_BASE_DIR", base);
        EXPECT_EQ(CreateConfigFiles(), FALSE) << c.owned;
        EXPECT_TRUE(Listing(base + "/ZelvoSearchTools/Picture").empty()) << c.owned;
        EXPECT_EQ(Listing(base + "/ZelvoSearchTools"), std::vector<std::string>{"Picture"}) << c.owned;
        EXPECT_EQ(WriteResourceToFile(144, "PNG", base_ + "/" + c.owned + "/direct.png"), FALSE) << c.owned;
    }
}

TEST_F(ConfigFilesTest, UnknownResourceWritesNothing) {
    const std::string target = base_ + "/unknown.bin";
    EXPECT_EQ(WriteResourceToFile(150, "PNG", target), FALSE);
    EXPECT_EQ(WriteResourceToFile(9999, "XML", target), FALSE);
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(WriteResourceToFile(144, "PNG", target), TRUE);
    EXPECT_EQ(ReadBytes(target), Resource(144, "PNG"));
}

}  // namespace
