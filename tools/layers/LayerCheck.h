#pragma once
// Reads every include line of the layered part of a source tree and names
// each one that climbs: engine/ is the bottom and knows nothing above it,
// src/ builds on the engine alone, tools/ too, hosts/ on the system, and
// player/ on everything; bench/ and fuzz/ sit on top. Nothing outside tests/
// reaches into tests/, which are not read: a test includes what it tests.
// An include is placed where the compiler would find it: beside the file
// that includes it, then under the root, then under src/ (the system's own
// include root, so "activity/CActivity.h" is src/). One that names no file
// of the tree is placed by its first directory, and one that is neither
// (the standard library, third-party headers) is not a layer's concern.

#include <filesystem>
#include <string>
#include <vector>

class LayerCheck {
public:
    struct Climb {
        std::string file;  // relative to the root, with '/'
        int line = 0;
        std::string include;  // as written, with its quotes or angle brackets
        std::string fromLayer;
        std::string toLayer;
    };

    explicit LayerCheck(std::filesystem::path root);

    // False when the root holds none of the layer directories (so nothing
    // was checked) or a source file could not be read; errors() says which.
    [[nodiscard]] bool run();

    [[nodiscard]] const std::vector<Climb>& climbs() const { return climbs_; }
    [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }
    [[nodiscard]] int filesRead() const { return filesRead_; }
    [[nodiscard]] int includesRead() const { return includesRead_; }

    // The layers that `layer` may include, itself first; empty for a name
    // that is no layer.
    [[nodiscard]] static std::vector<std::string> allowedBelow(const std::string& layer);

private:
    void checkFile(const std::filesystem::path& relative, const std::string& layer);
    // The layer the include lands in, or "" when it is not the tree's.
    [[nodiscard]] std::string layerOf(const std::filesystem::path& includer, const std::string& include,
                                      bool quoted) const;
    [[nodiscard]] bool isTreeFile(const std::filesystem::path& relative) const;

    std::filesystem::path root_;
    std::vector<std::string> srcDirectories_;
    std::vector<Climb> climbs_;
    std::vector<std::string> errors_;
    int filesRead_ = 0;
    int includesRead_ = 0;
};
