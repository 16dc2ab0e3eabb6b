#pragma once
// The observer `scoutrel --diagnose` gives the search engine: it keeps every
// socket start, group join and send, each change of the local interfaces,
// the first kAnswersInFull answers with the time of each since the recorder
// was made, and after them only counts, per sender and verdict, so that its
// memory and the report stay small whatever arrives.
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "discovery/SearchManager.h"
#include "discovery/SearchObserver.h"

struct TimedAnswer {
    double seconds = 0;  // since the recorder was made
    AnswerEvent answer;
};

// Answers after the first kAnswersInFull that share a sender, a verdict and
// a reason.
struct AnswerCount {
    std::string from;  // empty: the senders not counted on their own
    AnswerVerdict verdict = AnswerVerdict::Rejected;
    AnswerReason reason = AnswerReason::None;
    std::size_t count = 0;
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
    std::vector<TimedAnswer> answers;       // the first ones, in full
    std::vector<AnswerCount> laterAnswers;  // the rest, counted, in order of first sight
    std::vector<TimedInterfaceChange> interfaceChanges;

    // Every answer, those kept in full and those counted.
    std::size_t AnswerTotal() const;
};

class DiagnosisRecorder : public SearchObserver {
public:
    static constexpr std::size_t kAnswersInFull = 200;
    // Senders whose later answers are counted each on their own: the first
    // kSendersCounted, and beyond them up to kAcceptedSendersCounted more
    // whose answer was accepted (a device that answers late in a flood is
    // still seen by its address). Later answers of further senders are
    // counted together.
    static constexpr std::size_t kSendersCounted = 300;
    static constexpr std::size_t kAcceptedSendersCounted = 600;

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
    // Where each (sender, verdict, reason) is counted in laterAnswers.
    std::map<std::tuple<std::string, AnswerVerdict, AnswerReason>, std::size_t> countAt_;
    std::set<std::string> sendersCounted_;
    std::size_t acceptedSendersCounted_ = 0;
};
