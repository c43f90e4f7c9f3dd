/*
 * Turns benchmark CSV text into cases that gather up to three timings each. addCsv() skips
 * everything before the header row, splits later lines with cells(), reads them by column name and
 * swaps the size in the benchmark's name for "N", so runs of one executable that differ only in
 * size meet in one case. Times are stored in microseconds through toMicros(), and growth()
 * compares the first with the last. Calls add up: cases from earlier CSV texts stay.
 */
#include "bench/report/ScalingTable.h"

#include <cstdlib>
#include <sstream>

namespace {

// One CSV line split into cells; quoted cells may hold commas.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    out.push_back(cell);
    return out;
}

double toMicros(double value, const std::string& unit) {
    if (unit == "ns") {
        return value / 1000.0;
    }
    if (unit == "ms") {
        return value * 1000.0;
    }
    if (unit == "s") {
        return value * 1e6;
    }
    // "us" lands here, as does an unknown or empty unit, which is taken as microseconds.
    return value;
}

}  // namespace

void ScalingTable::addCsv(const std::string& executable, const std::string& csv) {
    std::istringstream in(csv);
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        if (header.empty()) {
            if (line.rfind("name,", 0) == 0) {
                header = cells(line);
            }
            continue;
        }
        const std::vector<std::string> row = cells(line);
        const auto column = [&](const char* wanted) -> std::string {
            for (std::size_t i = 0; i < header.size() && i < row.size(); ++i) {
                if (header[i] == wanted) {
                    return row[i];
                }
            }
            // An absent column reads as empty, so CSV without aggregate_name passes the aggregate
            // check below.
            return "";
        };
        const std::string name = column("name");
        // Aggregates of repeated runs (mean, median) are not separate cases.
        if (name.empty() || !column("aggregate_name").empty()) {
            continue;
        }
        std::vector<std::string> parts;
        std::istringstream split(name);
        for (std::string part; std::getline(split, part, '/');) {
            parts.push_back(part);
        }
        int size = -1;
        std::string key;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::string part = parts[i];
            // Only the first matching part is replaced: "BM_X/1000/10000" gives "BM_X/N/10000"
            // with size index 0.
            for (std::size_t s = 0; s < SIZES.size() && size < 0; ++s) {
                if (part == std::to_string(SIZES[s])) {
                    size = static_cast<int>(s);
                    part = "N";
                }
            }
            key += (i == 0 ? "" : "/") + part;
        }
        if (size < 0) {
            continue;
        }
        Case* found = nullptr;
        for (Case& c : cases_) {
            if (c.executable == executable && c.name == key) {
                found = &c;
            }
        }
        if (found == nullptr) {
            // found points into cases_ and holds only until the next push_back, so each line looks
            // it up afresh.
            cases_.push_back({executable, key, {-1.0, -1.0, -1.0}, ""});
            found = &cases_.back();
        }
        // A failed run still leaves its case in the list, with the message but no new time for
        // this size.
        if (column("error_occurred") == "true") {
            found->error = column("error_message");
            continue;
        }
        found->us[static_cast<std::size_t>(size)] =
            toMicros(std::strtod(column("real_time").c_str(), nullptr), column("time_unit"));
    }
}

double ScalingTable::growth(const Case& c) {
    // A first time of zero is refused as well, since it is the divisor.
    if (c.us[0] <= 0.0 || c.us[2] < 0.0) {
        return -1.0;
    }
    return (c.us[2] / static_cast<double>(SIZES[2])) / (c.us[0] / static_cast<double>(SIZES[0]));
}
