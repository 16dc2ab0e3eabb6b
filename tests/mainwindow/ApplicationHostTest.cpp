// The program's host around whatever host serves the display (here a
// headless one): the task for after the first paint runs once, when the
// loop first has nothing else to do; requests from other threads only store
// and wake the loop, and the loop hands them to the window on its own
// thread, the raise with the launcher's tokens.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/ApplicationHost.h"
#include "mainwindow/ScoutrelDlg.h"
#include "platform/Dialog.h"
#include "platform/HeadlessHost.h"

namespace {

constexpr platform::MessageId kPostedAtCreation = platform::WM_USER + 1;

// A headless host that counts its wake-ups and shows the activation a raise
// asked for.
class WatchedHost : public platform::HeadlessHost {
public:
    void WakeFromAnyThread() override { ++wakes; }
    platform::ActivationToken NextActivation() { return TakeNextActivation(); }
    std::atomic<int> wakes{0};
};

// Records what reaches it, and on which thread.
class RecordingWindow : public platform::Dialog {
public:
    std::vector<std::string> events;
    bool handledOnOtherThread = false;

    std::intptr_t HandleMessage(const platform::Message& message) override {
        if (std::this_thread::get_id() != owner_) handledOnOtherThread = true;
        if (message.id == kPostedAtCreation) events.push_back("posted");
        if (message.id == WM_RAISE_MAIN_WINDOW) events.push_back("raise");
        if (message.id == WM_NETWORK_SEARCHED) events.push_back("network searched");
        return platform::Dialog::HandleMessage(message);
    }

protected:
    int OnCreate() override {
        Post(kPostedAtCreation);
        return platform::Dialog::OnCreate();
    }
    void OnPaint(platform::DeviceContext& dc) override {
        events.push_back("paint");
        platform::Dialog::OnPaint(dc);
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

TEST(ApplicationHost, TheShownTaskRunsOnceAfterThePostedMessagesAndTheFirstPaint) {
    auto owned = std::make_unique<WatchedHost>();
    WatchedHost& host = *owned;
    CScoutrelHost application(std::move(owned));
    RecordingWindow window;
    int runs = 0;
    application.RunOnceShown([&] {
        ++runs;
        window.events.push_back("task");
    });
    host.Then([&] { window.events.push_back("next input"); });
    window.DoModal();
    EXPECT_EQ(runs, 1);
    ASSERT_GE(window.events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(window.events.begin(), window.events.begin() + 4),
              (std::vector<std::string>{"posted", "paint", "task", "next input"}));
}

TEST(ApplicationHost, RequestsFromAnotherThreadOnlyWakeTheLoopThatHandsThemToTheWindow) {
    auto owned = std::make_unique<WatchedHost>();
    WatchedHost& host = *owned;
    CScoutrelHost application(std::move(owned));
    RecordingWindow window;
    application.SetRaiseTarget(window.Ref());
    std::vector<std::string> eventsRightAfterTheRequests;
    host.Then([&] {
        std::thread other([&] {
            application.RequestRaise({"wayland-token", "startup-id_TIME4242"});
            application.RequestNetworkSearched();
        });
        other.join();
        eventsRightAfterTheRequests = window.events;
    });
    window.DoModal();
    EXPECT_EQ(host.wakes.load(), 2);
    EXPECT_EQ(eventsRightAfterTheRequests, (std::vector<std::string>{"posted", "paint"}));
    EXPECT_EQ(window.events, (std::vector<std::string>{"posted", "paint", "raise", "network searched"}));
    EXPECT_FALSE(window.handledOnOtherThread);
    const platform::ActivationToken activation = host.NextActivation();
    EXPECT_EQ(activation.wayland, "wayland-token");
    EXPECT_EQ(activation.x11StartupId, "startup-id_TIME4242");
}

}  // namespace
