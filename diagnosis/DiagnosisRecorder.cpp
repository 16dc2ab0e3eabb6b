#include "diagnosis/DiagnosisRecorder.h"

#include <algorithm>

void DiagnosisRecorder::OnSocketStart(const SocketStartEvent& event) {
    std::lock_guard<std::mutex> guard(lock_);
    recorded_.sockets.push_back(event);
}

void DiagnosisRecorder::OnGroupJoin(const GroupJoinEvent& event) {
    std::lock_guard<std::mutex> guard(lock_);
    recorded_.joins.push_back(event);
}

void DiagnosisRecorder::OnSearchSent(const SearchSendEvent& event) {
    std::lock_guard<std::mutex> guard(lock_);
    recorded_.sends.push_back(event);
}

void DiagnosisRecorder::OnAnswer(const AnswerEvent& event) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::lock_guard<std::mutex> guard(lock_);
    recorded_.answers.push_back(TimedAnswer{seconds, event});
}

void DiagnosisRecorder::OnInterfaceReaction(const InterfaceReaction& reaction) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::lock_guard<std::mutex> guard(lock_);
    for (const InterfaceChange& change : reaction.changes) {
        const auto& searched = reaction.searchedAddresses;
        const bool searchedNow =
            change.kind != InterfaceChange::Kind::Removed &&
            std::find(searched.begin(), searched.end(), change.entry.address) != searched.end();
        recorded_.interfaceChanges.push_back(TimedInterfaceChange{seconds, change, searchedNow});
    }
}

RecordedSearch DiagnosisRecorder::Recorded() const {
    std::lock_guard<std::mutex> guard(lock_);
    return recorded_;
}
