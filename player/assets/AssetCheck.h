#pragma once
// `episode check-assets DIR`: lists what the episode asks for and the folder
// lacks, grouped by activity, then the files that are there and that the
// engine or the host could not use, each with the reason, through the asset
// checker of tools/. Answers the exit status: 0 nothing missing or damaged,
// 1 something missing or damaged, 2 the folder cannot be read.

#include <iosfwd>
#include <string>

[[nodiscard]] int checkAssetFolder(const std::string& directory, std::ostream& out, std::ostream& err);
