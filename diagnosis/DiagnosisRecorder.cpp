/*
 * Collects the search engine's events under one mutex. Socket starts, group joins, sends and
 * interface changes are appended as they arrive. Answers are kept in full only up to
 * kAnswersInFull; after that they are folded into counts per sender, verdict and reason. Recorded
 * hands out a copy, so a caller can read a snapshot while other threads keep reporting events.
 */
#include "diagnosis/DiagnosisRecorder.h"

#include <algorithm>

std::size_t RecordedSearch::AnswerTotal() const {
    // Each answer kept in full counts once, and every AnswerCount adds its count. For example, 200
    // full answers with later counts of 5 and 3 give 208.
    std::size_t total = answers.size();
    for (const AnswerCount& c : laterAnswers) total += c.count;
    return total;
}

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
    // The time is taken before the lock, so waiting for another thread to release it does not
    // delay the stamp.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::lock_guard<std::mutex> guard(lock_);
    if (recorded_.answers.size() < kAnswersInFull) {
        recorded_.answers.push_back(TimedAnswer{seconds, event});
        return;
    }
    // A sender already in sendersCounted_ keeps its own count whatever its later verdicts. A new
    // sender gets a place while fewer than kSendersCounted are held. After that it gets a place
    // only if accepted and while fewer than kAcceptedSendersCounted such extras are held.
    // Otherwise its from is cleared and it joins the pooled entry.
    std::string from = event.from;
    if (!sendersCounted_.contains(from)) {
        if (sendersCounted_.size() < kSendersCounted) {
            sendersCounted_.insert(from);
        } else if (event.verdict == AnswerVerdict::Accepted &&
                   acceptedSendersCounted_ < kAcceptedSendersCounted) {
            sendersCounted_.insert(from);
            ++acceptedSendersCounted_;
        } else {
            from.clear();
        }
    }
    // A new key gets the current size as its index, which is exactly where the push_back below
    // puts the entry. A key already seen keeps its first index, so laterAnswers stays in order of
    // first sight.
    const auto [at, added] = countAt_.try_emplace(std::make_tuple(from, event.verdict, event.reason),
                                                  recorded_.laterAnswers.size());
    if (added) recorded_.laterAnswers.push_back(AnswerCount{from, event.verdict, event.reason, 0});
    ++recorded_.laterAnswers[at->second].count;
}

void DiagnosisRecorder::OnInterfaceReaction(const InterfaceReaction& reaction) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::lock_guard<std::mutex> guard(lock_);
    for (const InterfaceChange& change : reaction.changes) {
        const auto& searched = reaction.searchedAddresses;
        // A removed address is never marked searched, even if it appears among the searched
        // addresses. All changes of one reaction share one timestamp.
        const bool searchedNow =
            change.kind != InterfaceChange::Kind::Removed &&
            std::find(searched.begin(), searched.end(), change.entry.address) != searched.end();
        recorded_.interfaceChanges.push_back(TimedInterfaceChange{seconds, change, searchedNow});
    }
}

RecordedSearch DiagnosisRecorder::Recorded() const {
    // The copy is made under the lock, so it never shows an answer half counted.
    std::lock_guard<std::mutex> guard(lock_);
    return recorded_;
}
