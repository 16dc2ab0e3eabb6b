#include "desktop/ConfigFiles.h"

#include "desktop/FileReplacement.h"
#include "desktop/LanguageIndex.h"
#include "desktop/UserFolders.h"
#include "layout/ConfigPaths.h"
#include "resources/EmbeddedResources.h"

namespace {

struct PictureFile {
    int resourceId;
    std::string_view typeName;
    std::string_view fileName;  // inside the picture folder
};

// In the order in which they are written.
constexpr PictureFile kPictureFiles[] = {
    {158, "BMP", "\\SearchDevice_BlackGround.bmp"},
    {146, "PNG", "\\SearchDevice_BlackGround.png"},
    {139, "PNG", "\\Brush.png"},
    {144, "PNG", "\\logo.png"},
    {147, "PNG", "\\headerbackground.png"},
    {148, "PNG", "\\headerclip.png"},
    {141, "PNG", "\\close.png"},
    {140, "PNG", "\\ButtonMax.png"},
};

}  // namespace

BOOL CreateConfigFiles() {
    // Without a base folder the configuration folder would land at the root of
    // the file system; that is a failure, not a place to write to.
    const std::string base = GetConfigBaseFolder();
    if (base.empty()) return FALSE;
    // A fresh account may have no data home yet. Folders that belong to
    // someone else are refused like unwritable ones.
    if (!CreateMissingFolders(base, GetConfigBaseCreationRoot())) return FALSE;
    if (!IsUsersFolderPath(base)) return FALSE;
    if (!EnsureUsersSubfolder(GetToolFolder())) return FALSE;
    if (!EnsureUsersSubfolder(GetPictureFolder())) return FALSE;
    if (!WriteLayoutFile()) return FALSE;
    if (!WritePictureFiles()) return FALSE;
    return TRUE;
}

BOOL WriteLayoutFile() {
    const int resourceId = GetLayoutResourceId(GetLanguageIndex());
    return WriteResourceToFile(resourceId, "XML", JoinConfigPath(GetToolFolder(), kLayoutFileName));
}

BOOL WritePictureFiles() {
    const std::string pictureFolder = GetPictureFolder();
    for (const PictureFile& picture : kPictureFiles) {
        const std::string target = JoinConfigPath(pictureFolder, picture.fileName);
        if (!WriteResourceToFile(picture.resourceId, picture.typeName, target)) return FALSE;
    }
    return TRUE;
}

BOOL WriteResourceToFile(int resourceId, std::string_view typeName, const std::string& targetPath) {
    const auto bytes = FindEmbeddedResource(resourceId, typeName);
    if (!bytes) return FALSE;
    // A file that already holds these bytes is left alone: the disk ends up
    // the same, and the start writes nothing.
    if (FileHoldsExactly(targetPath, *bytes)) return TRUE;
    return ReplaceFileContents(targetPath, *bytes) ? TRUE : FALSE;
}
