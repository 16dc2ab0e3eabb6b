#include "app/Application.h"

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/FilePrefetch.h"
#include "core/DeviceRegistry.h"
#include "desktop/ConfigFiles.h"
#include "desktop/DisplayCheck.h"
#include "desktop/LanguageIndex.h"
#include "desktop/SingleInstance.h"
#include "discovery/SearchManager.h"
#include "layout/ConfigPaths.h"
#include "mainwindow/ApplicationHost.h"
#include "mainwindow/ScoutrelDlg.h"
#include "platform/AccessibilityBridge.h"
#include "platform/FontSubstitutes.h"

namespace {

// The caption of the one message box the program can show.
constexpr const char* kApplicationName = "Scoutrel";

}  // namespace

CScoutrelApp::CScoutrelApp() = default;
CScoutrelApp::CScoutrelApp(ApplicationServices services) : m_services(std::move(services)) {}
CScoutrelApp::~CScoutrelApp() = default;

BOOL CScoutrelApp::InitInstance() {
    // Record texts are shown in the locale's character set.
    std::setlocale(LC_CTYPE, "");

    // One copy per user and display session: a second one asks the first to
    // come to the front and ends without a word. When the lock cannot be had
    // for any other reason, this copy runs without it.
    // What the launcher gave this copy so that its window may take the
    // focus goes to the running copy, or to this copy's own first window;
    // the programs this copy starts do not inherit it.
    const platform::ActivationToken launcher = platform::ActivationToken::TakeFromEnvironment();
    SingleInstanceLock::Outcome outcome = SingleInstanceLock::Outcome::kUnavailable;
    m_pInstanceLock =
        SingleInstanceLock::Acquire(outcome, SingleInstanceName(), {launcher.wayland, launcher.x11StartupId});
    if (outcome == SingleInstanceLock::Outcome::kAnotherCopyRuns) return FALSE;

    // This copy shows the window: the font configuration is read beside
    // the rest of the start, and the layout and its pictures are asked of
    // the disk at once.
    platform::PrepareApplicationFonts();
    if (const std::string folder = MakeConfigPath(kToolFolderName); !folder.empty())
        PrefetchFilesInBackground({folder, MakeConfigPath(kPictureFolderName)});

    // The window system's host is the first thing here to reach the display
    // (one connection, kept). When it does not start: without a display at
    // all there is nothing to show, which one line says; with one, the
    // window system failed on it (a driver SDL cannot use, a missing SDL
    // module), which is said instead of running on without a window.
    // Nothing else has started by then.
    std::string hostError;
    const std::unique_ptr<CScoutrelHost> applicationHost = CScoutrelHost::Open(hostError);
    if (!applicationHost) {
        if (CheckDisplayOrExplain(stderr))
            std::fprintf(stderr, "scoutrel: the window system could not start: %s\n", hostError.c_str());
        m_nExitCode = 1;
        return FALSE;
    }
    CScoutrelHost& host = *applicationHost;
    host.Host().SetNextActivation(launcher);
    // Screen readers find the window on the accessibility bus; the bridge
    // connects once the first picture is up, and not without a session bus.
    platform::AccessibilityBridge accessibility(host.Host());

    if (!CreateConfigFiles()) {
        const std::string text(GetConfigErrorMessage(GetLanguageIndex()));
        if (m_services.showMessage) {
            m_services.showMessage(kApplicationName, text);
        } else {
            host.Host().ShowMessageBox(nullptr, kApplicationName, text);
        }
        m_nExitCode = 1;
        return FALSE;
    }

    // The window's first Refresh, in its initialisation, asks for a search
    // before its first paint; the engine starts right after that paint and
    // sends it then. Later Refreshes search at once.
    const std::function<void()> search =
        m_services.searchDevices ? m_services.searchDevices : [] { SearchDevices(); };
    bool engineRunning = false;
    bool searchAsked = false;
    ScoutrelDlgServices dialogServices = ScoutrelDlgServices::Default();
    dialogServices.searchDevices = [&] {
        if (engineRunning) {
            search();
        } else {
            searchAsked = true;
        }
    };
    host.RunOnceShown([&] {
        if (m_services.startEngine) {
            m_services.startEngine();
        } else {
            StartSearchEngine(DeviceRegistry::Instance());
            m_bEngineStarted = true;
        }
        engineRunning = true;
        if (searchAsked) search();
    });

    CScoutrelDlg dialog(std::move(dialogServices));
    // The listener thread only hands the request on; the window handles it
    // on the user-interface thread. The weak reference reads null once the
    // window is gone.
    host.SetRaiseTarget(dialog.Ref());
    if (m_pInstanceLock) {
        m_pInstanceLock->StartListening([&host](const LaunchTokens& tokens) {
            host.RequestRaise({tokens.activationToken, tokens.startupId});
        });
    }
    // The same for the engine's news of a network that appeared and was
    // searched at once: the window then counts down again by itself.
    SetInterfaceReactionListener([&host](const InterfaceReaction& reaction) {
        if (!reaction.searchedAddresses.empty()) host.RequestNetworkSearched();
    });
    dialog.DoModal();
    // The listeners stop before the host and the window go.
    SetInterfaceReactionListener(nullptr);
    m_pInstanceLock.reset();
    return FALSE;
}

int CScoutrelApp::ExitInstance() {
    // The engine's workers are not waited for: stopping closes their sockets
    // and the process ends.
    if (m_bEngineStarted) StopSearchEngine();
    m_bEngineStarted = false;
    m_pInstanceLock.reset();
    return m_nExitCode;
}

int CScoutrelApp::Run() {
    InitInstance();
    return ExitInstance();
}

int RunDeviceFinderWindow() {
    CScoutrelApp app;
    return app.Run();
}
