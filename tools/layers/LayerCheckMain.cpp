// layer-check: fails when an include of the tree climbs a layer, naming the
// file and line of each.
#include "tools/layers/LayerCheck.h"

#include <cstdio>
#include <string>

namespace {

// Turns one LayerCheck run into console output and an exit status. Climbs, the verdict and
// requested help go to stdout; errors and the help shown for a wrong argument count go to stderr.
// The results are read only after run() has returned.
constexpr const char* USAGE =
    "usage: layer-check ROOT\n"
    "\n"
    "Reads every include line under ROOT's engine/, src/, tools/, hosts/, player/,\n"
    "bench/ and fuzz/ and names each one that reaches a layer above its own\n"
    "(engine < src < hosts < player; tools/ builds on the engine alone; nothing\n"
    "but tests/ includes tests/).\n"
    "\n"
    "Exit status: 0 no include climbs, 1 some do, 2 nothing could be checked.\n";

std::string joined(const std::vector<std::string>& layers) {
    std::string text;
    for (const std::string& layer : layers) {
        // The separator depends on whether text is still empty, so "engine" and "src" give
        // "engine/, src/", and an empty list gives an empty string.
        text += (text.empty() ? "" : ", ") + layer + "/";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it exists.
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fputs(USAGE, argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    LayerCheck check(argv[1]);
    const bool complete = check.run();
    for (const std::string& error : check.errors()) {
        std::fprintf(stderr, "layer-check: %s\n", error.c_str());
    }
    // With no file read, the climb count would prove nothing, so this returns before a verdict is
    // printed.
    if (check.filesRead() == 0) {
        return 2;
    }
    for (const LayerCheck::Climb& climb : check.climbs()) {
        std::printf("%s:%d: %s/ must not include %s/: %s (%s/ may include %s)\n", climb.file.c_str(),
                    climb.line, climb.fromLayer.c_str(), climb.toLayer.c_str(), climb.include.c_str(),
                    climb.fromLayer.c_str(), joined(LayerCheck::allowedBelow(climb.fromLayer)).c_str());
    }
    const std::size_t count = check.climbs().size();
    const std::string verdict = count == 0   ? std::string("no include climbs a layer")
                                : count == 1 ? std::string("1 include climbs a layer")
                                             : std::to_string(count) + " includes climb a layer";
    std::printf("layer-check: %s (%d files, %d includes read)\n", verdict.c_str(), check.filesRead(),
                check.includesRead());
    // An incomplete run outranks the count: it returns 2 even after climbs were listed.
    if (!complete) {
        return 2;
    }
    return count == 0 ? 0 : 1;
}
