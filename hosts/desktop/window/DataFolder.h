#pragma once
// Where a person's progress and recording stay between runs on a desktop:
// `episode/` in the user's data folder ($XDG_DATA_HOME, or
// ~/.local/share when that is unset or not absolute), made on first use.

#include <string>

class DataFolder {
public:
    // The folder, made when missing; empty with `error` set when there is
    // no home to put it in or it cannot be made.
    [[nodiscard]] static std::string locate(std::string& error);
    // Every file in `folder` goes, so the next run starts as a first one.
    [[nodiscard]] static bool empty(const std::string& folder, std::string& error);
};
