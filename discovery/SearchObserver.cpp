/*
 * Turns the search engine's outcomes into what the observer reports. AnswerReasonCode gives each
 * reject reason the code the diagnosis prints. FoundRecordReason predicts what the device list
 * will do with a parsed record from its type and the vendor filter. DispatchedRecordReason takes
 * the list's own refusal first and otherwise falls back on that prediction. SystemErrorNumber
 * pulls an errno-style number out of a Boost or standard system_error.
 */
#include "discovery/SearchObserver.h"

#include <system_error>

#include <boost/system/system_error.hpp>

#include "core/DeviceRegistry.h"

std::string_view AnswerReasonCode(AnswerReason reason) {
    switch (reason) {
        case AnswerReason::None:
            return "";
        case AnswerReason::Length:
            return "length";
        case AnswerReason::Operation:
            return "operation";
        case AnswerReason::NoFirmwareToken:
            return "no-firmware-token";
        case AnswerReason::Malformed:
            return "malformed";
        case AnswerReason::NoIdentifier:
            return "no-identifier";
        case AnswerReason::Vendor:
            return "vendor";
        case AnswerReason::Type:
            return "type";
        case AnswerReason::Limit:
            return "limit";
        case AnswerReason::Owner:
            return "owner";
    }
    // A value outside the listed enumerators, such as a cast integer, reaches here and prints like
    // None.
    return "";
}

AnswerReason FoundRecordReason(const DeviceRecord& record) {
    // The same order as the device list's dispatch: the type decides first,
    // and only additions pass the vendor filter (a goodbye removes whatever
    // the vendor).
    switch (record.nType) {
        case RECORD_TYPE_RESPONSE:
        case RECORD_TYPE_ALIVE:
            return DeviceRegistry::IsAcceptedVendor(record) ? AnswerReason::None : AnswerReason::Vendor;
        case RECORD_TYPE_BYEBYE:
            return AnswerReason::None;
        default:
            return AnswerReason::Type;
    }
}

AnswerReason DispatchedRecordReason(const DeviceRecord& record, std::int32_t dispatchResult) {
    switch (dispatchResult) {
        case DISPATCH_REFUSED_VENDOR:
            return AnswerReason::Vendor;
        case DISPATCH_REFUSED_LIMIT:
            return AnswerReason::Limit;
        case DISPATCH_REFUSED_OWNER:
            return AnswerReason::Owner;
        // Every other dispatch result, success included, is judged as before dispatch; a refusal
        // code wins even where the vendor filter would also refuse.
        default:
            return FoundRecordReason(record);
    }
}

int SystemErrorNumber(const std::exception& failure) {
    if (const auto* e = dynamic_cast<const boost::system::system_error*>(&failure)) {
        const boost::system::error_code& code = e->code();
        // Only these two categories hold errno values; a code of any other category numbers its
        // own values and reports 0.
        if (code.category() == boost::system::system_category() ||
            code.category() == boost::system::generic_category())
            return code.value();
        return 0;
    }
    // A standard system_error gives its value whatever its category.
    if (const auto* e = dynamic_cast<const std::system_error*>(&failure)) return e->code().value();
    return 0;
}
