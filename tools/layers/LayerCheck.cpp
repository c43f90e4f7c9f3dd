/*
 * Walks the layer directories of a source tree and records includes that reach a layer the
 * including one may not use. run() first notes the directories directly under src/, because
 * layerOf() needs them to place files that do not exist. It then hands each layer's sorted sources
 * to checkFile(), which parses line by line and compares the target from layerOf() with
 * allowedBelow(). Climbs and errors are kept apart, and run() reports only errors, so a caller
 * must look at climbs() too.
 */
#include "tools/layers/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The views point at string literals in the table, so they stay valid for the whole program.
struct LayerRule {
    std::string_view name;
    // Itself first, then what lies beneath it.
    std::vector<std::string_view> mayInclude;
};

// The order the directories are read in; tests/ is a layer only as a target.
const std::vector<LayerRule>& rules() {
    // Each list is complete in itself: nothing is derived from the lists of lower layers, so a new
    // layer must be added to every one that may use it. src and tools do not appear in each
    // other's list, which makes an include between them a climb either way.
    static const std::vector<LayerRule> table = {
        {"engine", {"engine"}},
        {"src", {"src", "engine"}},
        {"tools", {"tools", "engine"}},
        {"hosts", {"hosts", "src", "tools", "engine"}},
        {"player", {"player", "hosts", "src", "tools", "engine"}},
        {"bench", {"bench", "player", "hosts", "src", "tools", "engine"}},
        {"fuzz", {"fuzz", "player", "hosts", "src", "tools", "engine"}},
    };
    return table;
}

bool isLayerName(std::string_view name) {
    // No rule lists tests, so an include that lands there from a checked file is always a climb.
    return name == "tests" ||
           std::any_of(rules().begin(), rules().end(), [&](const LayerRule& r) { return r.name == name; });
}

bool isSourceFile(const fs::path& path) {
    static const std::vector<std::string> extensions = {".h",   ".hh",  ".hpp", ".hxx", ".c", ".cc",
                                                        ".cpp", ".cxx", ".inl", ".ipp", ".mm"};
    const std::string extension = path.extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::string firstComponent(const fs::path& path) {
    // "src/activity/A.h" gives "src"; a path that climbs out of the root gives "..".
    return path.empty() ? std::string() : path.begin()->string();
}

std::size_t skipBlanks(std::string_view line, std::size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
        ++at;
    }
    return at;
}

// `#include "name"` or `#include <name>`, with blanks allowed around the '#'.
// A commented-out include starts with "//" and is not one.
bool parseInclude(std::string_view line, std::string& name, bool& quoted) {
    std::size_t at = skipBlanks(line, 0);
    if (at >= line.size() || line[at] != '#') {
        return false;
    }
    at = skipBlanks(line, at + 1);
    constexpr std::string_view directive = "include";
    if (line.substr(at, directive.size()) != directive) {
        return false;
    }
    at = skipBlanks(line, at + directive.size());
    // An include spelled through a macro has no quote or bracket here and is passed over.
    if (at >= line.size() || (line[at] != '"' && line[at] != '<')) {
        return false;
    }
    quoted = line[at] == '"';
    const std::size_t end = line.find(quoted ? '"' : '>', at + 1);
    if (end == std::string_view::npos) {
        return false;
    }
    name = std::string(line.substr(at + 1, end - at - 1));
    return true;
}

}  // namespace

LayerCheck::LayerCheck(fs::path root) : root_(std::move(root)) {}

std::vector<std::string> LayerCheck::allowedBelow(const std::string& layer) {
    for (const LayerRule& rule : rules()) {
        if (rule.name == layer) {
            return {rule.mayInclude.begin(), rule.mayInclude.end()};
        }
    }
    return {};
}

bool LayerCheck::run() {
    // Results are reset so that run() can be repeated on the same object.
    climbs_.clear();
    errors_.clear();
    filesRead_ = 0;
    includesRead_ = 0;
    srcDirectories_.clear();

    std::error_code ec;
    // A missing src/ just leaves the list empty; it is not an error.
    for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "src", ec)) {
        if (entry.is_directory(ec)) {
            srcDirectories_.push_back(entry.path().filename().string());
        }
    }

    bool anyLayer = false;
    for (const LayerRule& rule : rules()) {
        const fs::path top = root_ / rule.name;
        if (!fs::is_directory(top, ec)) {
            continue;
        }
        anyLayer = true;
        // Sorted, so that the report reads the same on every file system.
        std::vector<fs::path> files;
        // An error while opening or advancing ends this layer's walk. The files found so far are
        // still checked, but the recorded error makes run() return false.
        for (auto it = fs::recursive_directory_iterator(top, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && isSourceFile(it->path())) {
                // checkFile() and layerOf() expect paths relative to the root, whose first
                // component is the layer.
                files.push_back(it->path().lexically_relative(root_));
            }
        }
        if (ec) {
            errors_.push_back("cannot list " + top.string() + ": " + ec.message());
            ec.clear();
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            checkFile(file, std::string(rule.name));
        }
    }
    if (!anyLayer) {
        errors_.push_back("no engine/, src/, hosts/, player/, tools/, bench/ or fuzz/ under " +
                          root_.string() + "; nothing was checked");
    } else if (filesRead_ == 0 && errors_.empty()) {
        // Finding no sources counts as an error, so an empty tree cannot pass. It is left out when
        // an earlier error already explains the lack.
        errors_.push_back("no C++ sources under the layer directories of " + root_.string() +
                          "; nothing was checked");
    }
    return errors_.empty();
}

void LayerCheck::checkFile(const fs::path& relative, const std::string& layer) {
    std::ifstream in(root_ / relative);
    if (!in) {
        errors_.push_back("cannot read " + relative.generic_string());
        return;
    }
    ++filesRead_;
    const std::vector<std::string> allowed = allowedBelow(layer);
    std::string line;
    std::string include;
    bool quoted = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!parseInclude(line, include, quoted)) {
            continue;
        }
        ++includesRead_;
        const std::string target = layerOf(relative, include, quoted);
        // An empty target is not the tree's concern. For a file in src/, "engine" is in the
        // allowed list and passes, while "tools" is not and is recorded.
        if (target.empty() || std::find(allowed.begin(), allowed.end(), target) != allowed.end()) {
            continue;
        }
        const std::string written = quoted ? "\"" + include + "\"" : "<" + include + ">";
        climbs_.push_back({relative.generic_string(), number, written, layer, target});
    }
}

// Expects a normalised path, since only a leading ".." is recognised as leaving the root. A file
// system error counts as no such file.
bool LayerCheck::isTreeFile(const fs::path& relative) const {
    if (relative.empty() || relative.is_absolute() || firstComponent(relative) == "..") {
        return false;
    }
    std::error_code ec;
    return fs::is_regular_file(root_ / relative, ec);
}

std::string LayerCheck::layerOf(const fs::path& includer, const std::string& include, bool quoted) const {
    const fs::path named(include);
    if (named.is_absolute()) {
        return {};
    }
    // Normalising resolves "..": "../engine/a.h" included from src/x.cpp becomes engine/a.h and is
    // placed in engine, not src.
    const fs::path besideIncluder = (includer.parent_path() / named).lexically_normal();
    const fs::path underRoot = named.lexically_normal();
    const fs::path underSrc = (fs::path("src") / named).lexically_normal();

    // Where the compiler looks, in its order: a quoted name beside the file first.
    std::vector<fs::path> candidates;
    if (quoted) {
        candidates.push_back(besideIncluder);
    }
    candidates.push_back(underRoot);
    candidates.push_back(underSrc);
    for (const fs::path& candidate : candidates) {
        if (isTreeFile(candidate)) {
            const std::string top = firstComponent(candidate);
            // The first existing file settles it, even when its directory is no layer; later
            // candidates are not tried.
            return isLayerName(top) ? top : std::string();
        }
    }

    // A file that is not there (yet, or any more) still names a layer by its
    // first directory; an angled name that is no file of the tree is a
    // library's.
    const std::string top = firstComponent(underRoot);
    if (isLayerName(top)) {
        return top;
    }
    if (!quoted) {
        return {};
    }
    // With a directory src/activity, a quoted "activity/Gone.h" is placed in src although the file
    // is missing. The layer names were tried before, so they win over a directory of the same name
    // under src/.
    if (std::find(srcDirectories_.begin(), srcDirectories_.end(), top) != srcDirectories_.end()) {
        return "src";
    }
    // Last resort for quoted names: "../tools/Gone.h" from src/x.cpp gives "tools", while a plain
    // "Gone.h" falls to the includer's own layer, which is always allowed.
    const std::string beside = firstComponent(besideIncluder);
    return isLayerName(beside) ? beside : std::string();
}
