#pragma once
// The SDL host lives in a module of its own (scoutrel-sdl.so) that is
// loaded only when a program needs it: SDL and the many libraries it brings
// (sound, codecs, Wayland, GPU buffers) are then not loaded at every start.
// The module is looked for where the program keeps its private files (next
// to the program, or PREFIX/lib/scoutrel; see base/PrivateFiles.h). Once
// loaded it stays loaded until the process ends, so hosts made by it may
// live as long as they like.
#include <memory>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/SdlModuleEntry.h"

namespace platform {

// The loaded module. Its handle is closed when it goes, but the module is
// never unmapped (see Load).
class SdlModule {
public:
    // Loads the first of `candidates` that exists. Null with the reason in
    // `error` when none exists, or the first that exists cannot be loaded
    // (a library it needs is missing, the program does not export what it
    // needs) or is not the module.
    static std::unique_ptr<SdlModule> Load(const std::vector<std::string>& candidates, std::string& error);
    // The module of this program, loaded from SdlModuleCandidates at the
    // first call and kept until the process ends; null with the reason when
    // it could not be loaded.
    static const SdlModule* OfProcess(std::string& error);
    ~SdlModule();
    SdlModule(const SdlModule&) = delete;
    SdlModule& operator=(const SdlModule&) = delete;

    const std::string& Path() const { return path_; }
    // The host on SDL (see OpenSdlHost).
    std::unique_ptr<Host> OpenHost(const std::string& applicationId, std::string& error) const;
    bool ShowMessageBox(const std::string& caption, const std::string& text) const;

private:
    SdlModule(void* handle, std::string path);
    void* handle_;
    std::string path_;
    SdlOpenHostFunction openHost_ = nullptr;
    SdlMessageBoxFunction messageBox_ = nullptr;
};

// The paths where the module may be for a program at `exePath`, in the order
// they are tried.
std::vector<std::string> SdlModuleCandidates(const std::string& exePath);

// Loads the module of this program (once) and makes its host, named
// `applicationId` to the window system (see SdlHost). Null with the reason
// in `error` when the module is missing or cannot be loaded, or SDL's video
// subsystem does not start.
std::unique_ptr<Host> OpenSdlHost(const std::string& applicationId, std::string& error);

// Shows a message box with SDL, without a host: for a message before or
// without any window. False when the module or the message box failed.
bool ShowSdlMessageBox(const std::string& caption, const std::string& text);

}  // namespace platform
