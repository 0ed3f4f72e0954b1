/*
 * Keeps advert revenue records in one function-local vector and appends them to a file of JSON
 * lines. The path is derived from the store's anew for each record, so one reported without a path
 * stays in memory only.
 */
#include "platform/attribution.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/store.h"

namespace ink::Attribution {
namespace {

std::vector<AdRevenue>& Records() {
    static std::vector<AdRevenue> records;
    return records;
}

std::string UtcNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

std::string FilePath() {
    std::string db = Store::Path();
    if (db.empty()) return "";
    return (std::filesystem::path(db).parent_path() / "ad_revenue.jsonl").string();
}

void ReportAdRevenue(const AdRevenue& record) {
    Records().push_back(record);
    std::string path = FilePath();
    if (path.empty()) return;
    // The ordered type writes the keys in the order set here; the plain json type would sort them
    // by name.
    nlohmann::ordered_json j;
    j["source"] = record.source;
    // JSON has no NaN or infinity, so such a revenue is written as 0.0, while the copy in memory
    // keeps it.
    j["revenue"] = std::isfinite(record.revenue) ? record.revenue : 0.0;
    j["currency"] = record.currency;
    j["time"] = UtcNow();
    std::ofstream out(path, std::ios::app);
    if (out) out << j.dump() << '\n';
    if (!out) {
        static bool warned = false;
        if (!warned) Log::Warning("Attribution: could not write \"" + path + "\"");
        warned = true;
    }
}

const std::vector<AdRevenue>& Reported() { return Records(); }

void ClearReported() { Records().clear(); }

}  // namespace ink::Attribution
