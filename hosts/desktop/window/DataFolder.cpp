/*
 * Finds and makes the folder where the app keeps its data, and clears it on request. Both calls
 * report by return value and fill `error` only on failure. The folder itself survives clearing,
 * since only its entries are removed.
 */
#include "hosts/desktop/window/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string DataFolder::locate(std::string& error) {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            error = "no data folder: neither XDG_DATA_HOME nor HOME is set";
            return {};
        }
        base = fs::path(home) / ".local" / "share";
    }
    const fs::path folder = base / "episode";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A failed create_directories short-circuits here, so is_directory does not overwrite the
    // reason that the message reports.
    if (ec || !fs::is_directory(folder, ec)) {
        error = "cannot make the data folder '" + folder.string() + "' (" + ec.message() + ")";
        return {};
    }
    return folder.string();
}

bool DataFolder::empty(const std::string& folder, std::string& error) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        fs::remove_all(entry.path(), ec);
        if (ec) {
            error = "cannot remove '" + entry.path().string() + "' (" + ec.message() + ")";
            return false;
        }
    }
    // An iterator that cannot open the folder equals the end iterator, so the loop is skipped and
    // the reason is reported here.
    if (ec) {
        error = "cannot read the data folder '" + folder + "' (" + ec.message() + ")";
        return false;
    }
    return true;
}
