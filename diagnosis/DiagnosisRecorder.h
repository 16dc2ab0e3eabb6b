#pragma once
// The observer `scoutrel --diagnose` gives the search engine: it keeps every
// report, with the time of each answer and of each change of the local
// interfaces since the recorder was made.
#include <chrono>
#include <mutex>
#include <vector>

#include "discovery/SearchManager.h"
#include "discovery/SearchObserver.h"

struct TimedAnswer {
    double seconds = 0;  // since the recorder was made
    AnswerEvent answer;
};

struct TimedInterfaceChange {
    double seconds = 0;  // since the recorder was made
    InterfaceChange change;
    bool searched = false;  // the engine searched from this address at once
};

struct RecordedSearch {
    std::vector<SocketStartEvent> sockets;
    std::vector<GroupJoinEvent> joins;
    std::vector<SearchSendEvent> sends;
    std::vector<TimedAnswer> answers;
    std::vector<TimedInterfaceChange> interfaceChanges;
};

class DiagnosisRecorder : public SearchObserver {
public:
    void OnSocketStart(const SocketStartEvent& event) override;
    void OnGroupJoin(const GroupJoinEvent& event) override;
    void OnSearchSent(const SearchSendEvent& event) override;
    void OnAnswer(const AnswerEvent& event) override;
    // The engine's reaction to a change of the local interfaces (its
    // interface reaction listener).
    void OnInterfaceReaction(const InterfaceReaction& reaction);

    // A copy of everything reported so far.
    RecordedSearch Recorded() const;

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    mutable std::mutex lock_;
    RecordedSearch recorded_;
};
