/*
 * Finds and loads the SDL module once per process and reaches the host and message box through its
 * two entry points. TheProcessModule keeps the outcome of the first load, success or error, in a
 * function-local static, and OfProcess, OpenSdlHost and ShowSdlMessageBox all read that one
 * result. Load tries the candidate paths derived from the program's own location in order.
 */
#include "platform/SdlModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "base/PrivateFiles.h"
#include "platform/SdlModuleEntry.h"

namespace platform {

namespace {

// The process's module, loaded at the first use; or why it could not be.
struct ProcessModule {
    std::unique_ptr<SdlModule> module;
    std::string error;
};

// Candidates depend on the program's real path, resolved through /proc/self/exe.
ProcessModule LoadProcessModule() {
    ProcessModule loaded;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        loaded.error = std::string("the SDL module: cannot find this program's folder: ") + ec.message();
        return loaded;
    }
    loaded.module = SdlModule::Load(SdlModuleCandidates(exe.string()), loaded.error);
    return loaded;
}

const ProcessModule& TheProcessModule() {
    // Initialised on the first call only, so a failed load is not retried and each later caller
    // gets the same error.
    static const ProcessModule loaded = LoadProcessModule();
    return loaded;
}

}  // namespace

std::vector<std::string> SdlModuleCandidates(const std::string& exePath) {
    return PrivateFileCandidates(exePath, kSdlModuleName);
}

std::unique_ptr<SdlModule> SdlModule::Load(const std::vector<std::string>& candidates, std::string& error) {
    for (const std::string& path : candidates) {
        // Paths that do not exist are skipped, but the first one that exists and fails to load
        // ends the search with its error.
        if (::access(path.c_str(), F_OK) != 0) continue;
        // Bound at once, so that a missing library or symbol is told here and
        // not by a crash later; local, so that nothing loaded afterwards binds
        // to SDL by chance; never unmapped, so that threads and exit handlers
        // SDL leaves behind keep their code until the process ends.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* reason = ::dlerror();
            error = "the SDL module " + path + " cannot be loaded: " + (reason ? reason : "unknown reason");
            return nullptr;
        }
        std::unique_ptr<SdlModule> module(new SdlModule(handle, path));
        module->openHost_ = reinterpret_cast<SdlOpenHostFunction>(::dlsym(handle, kSdlOpenHostName));
        module->messageBox_ = reinterpret_cast<SdlMessageBoxFunction>(::dlsym(handle, kSdlMessageBoxName));
        // Both entry points are required; a module with only one is refused.
        if (!module->openHost_ || !module->messageBox_) {
            error = "the SDL module " + path + " lacks its entry points";
            return nullptr;
        }
        return module;
    }
    // The error names every path tried, in order.
    error = std::string("the SDL module ") + kSdlModuleName + " is not installed (looked for ";
    for (std::size_t i = 0; i < candidates.size(); ++i) error += (i > 0 ? ", " : "") + candidates[i];
    error += ")";
    return nullptr;
}

SdlModule::SdlModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

SdlModule::~SdlModule() {
    ::dlclose(handle_);
}

std::unique_ptr<Host> SdlModule::OpenHost(const std::string& applicationId, std::string& error) const {
    // Zero-initialised, so an empty text means the module gave no reason and a generic one is
    // used.
    ScoutrelSdlError reason{};
    std::unique_ptr<Host> host(openHost_(applicationId.c_str(), &reason));
    if (!host) error = reason.text[0] != '\0' ? reason.text : "SDL's video subsystem did not start";
    return host;
}

bool SdlModule::ShowMessageBox(const std::string& caption, const std::string& text) const {
    return messageBox_(caption.c_str(), text.c_str());
}

const SdlModule* SdlModule::OfProcess(std::string& error) {
    const ProcessModule& loaded = TheProcessModule();
    if (!loaded.module) error = loaded.error;
    return loaded.module.get();
}

std::unique_ptr<Host> OpenSdlHost(const std::string& applicationId, std::string& error) {
    const SdlModule* module = SdlModule::OfProcess(error);
    return module ? module->OpenHost(applicationId, error) : nullptr;
}

// Returns false when the module is unavailable; its load error is dropped here.
bool ShowSdlMessageBox(const std::string& caption, const std::string& text) {
    std::string error;
    const SdlModule* module = SdlModule::OfProcess(error);
    return module && module->ShowMessageBox(caption, text);
}

}  // namespace platform
