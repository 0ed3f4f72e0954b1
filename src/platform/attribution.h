// The attribution service: where the revenue of every paid advert impression
// is reported. This build keeps the records itself: each one is appended as
// one JSON line to "ad_revenue.jsonl" in the player's data directory (beside
// the store), {"source":"admob_sdk","revenue":0.0125,"currency":"USD","time":"2026-12-25T00:14:22Z"},
// so a publisher's tools can pick them up; a phone build hands them to an
// attribution SDK instead.
#pragma once

#include <string>
#include <vector>

namespace ink::Attribution {

struct AdRevenue {
    std::string source;    // the advert SDK that reported it, e.g. "admob_sdk"
    double revenue = 0.0;  // in units of the currency
    std::string currency;  // ISO 4217
};

// Reports one record: appended to the file (when the store has a data
// directory) and kept in memory for this run. A file that cannot be written
// gives one warning line per run; the record is still kept in memory.
void ReportAdRevenue(const AdRevenue& record);

// The records reported in this run, oldest first.
const std::vector<AdRevenue>& Reported();
void ClearReported();

// The file the records go to: beside the store's database, "" when the store
// runs in memory.
std::string FilePath();

}  // namespace ink::Attribution
