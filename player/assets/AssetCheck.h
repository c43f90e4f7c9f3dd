#pragma once
// `episode check-assets DIR`: lists what the episode asks for and the folder
// lacks, grouped by activity, through the asset checker of tools/. Answers
// the exit status: 0 nothing missing, 1 something missing, 2 the folder
// cannot be read.

#include <iosfwd>
#include <string>

[[nodiscard]] int checkAssetFolder(const std::string& directory, std::ostream& out, std::ostream& err);
