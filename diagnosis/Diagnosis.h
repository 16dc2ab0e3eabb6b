#pragma once
// What `scoutrel --diagnose` found out, the hints it draws from it, and the
// two ways it is printed: for a person, and as one JSON object.
#include <string>
#include <vector>

#include "commands/RouteCheck.h"
#include "core/DeviceRecord.h"
#include "diagnosis/DiagnosisRecorder.h"
#include "diagnosis/FirewallRules.h"

struct DiagnosisFacts {
    std::vector<LocalInterface> interfaces;
    RouteCheck multicastRoute;  // to the devices' group
    RecordedSearch search;
    std::vector<DeviceRecord> devices;  // the device list after the search
    std::vector<std::string> probes;
    FirewallCheck firewall;
    std::string port67Helper;  // the helper's path, empty when not found
};

struct DiagnosisHint {
    std::string code;  // stable, for scripts: "no-multicast-route", ...
    std::string text;  // one or two sentences for a person
};

std::vector<DiagnosisHint> DiagnosisHints(const DiagnosisFacts& facts);

// What a rejected answer's reason means, in a sentence.
std::string ReasonMeaning(const AnswerEvent& answer);

std::string DiagnosisText(const DiagnosisFacts& facts, const std::vector<DiagnosisHint>& hints);
// One JSON object with the keys interfaces, sockets, sends, answers,
// devices and hints, ending with a line break.
std::string DiagnosisJson(const DiagnosisFacts& facts, const std::vector<DiagnosisHint>& hints);
