/*
 * Builds device-list rows from registry records. A reload lists every record in reverse order. A
 * merge keeps only records whose converted address is not shown yet and was not inserted earlier
 * in the same merge.
 */
#include "mainwindow/ScoutrelDlgRows.h"

#include <iterator>
#include <unordered_set>

#include "mainwindow/LocaleText.h"

DeviceRow MakeDeviceRow(const DeviceRecord& record) {
    return DeviceRow{LocaleTextToUtf8(DeviceRecord::View(record.szHostName)),
                     LocaleTextToUtf8(DeviceRecord::View(record.szIP)),
                     LocaleTextToUtf8(DeviceRecord::View(record.szProduct))};
}

std::vector<DeviceRow> RowsForReload(const std::vector<DeviceRecord>& snapshot) {
    std::vector<DeviceRow> rows;
    rows.reserve(snapshot.size());
    // The walk runs from the back, so records [A, B, C] give rows C, B, A: the order that
    // inserting each record at the top would leave.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) rows.push_back(MakeDeviceRow(*it));
    return rows;
}

std::vector<DeviceRow> RowsToMerge(const std::vector<DeviceRecord>& snapshot,
                                   std::vector<std::string> shownAddresses) {
    // A set of the shown addresses keeps one merge linear in the rows and
    // records, however many devices there are.
    std::unordered_set<std::string> shown(std::make_move_iterator(shownAddresses.begin()),
                                          std::make_move_iterator(shownAddresses.end()));
    std::vector<DeviceRow> inserted;
    for (const DeviceRecord& record : snapshot) {
        DeviceRow row = MakeDeviceRow(record);
        // insert fails for an address already in the set, and the set also gains each inserted
        // address, so a duplicate later in the snapshot is skipped.
        if (!shown.insert(row.strIP).second) continue;
        inserted.push_back(std::move(row));
    }
    return inserted;
}
