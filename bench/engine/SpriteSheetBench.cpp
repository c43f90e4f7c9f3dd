// Sheet loading and frame lookup: what every activity pays at set-up (load)
// and every animation frame name costs (lookup).

#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Generates a compressed atlas and matching plist sheets in a scratch directory, then times
// loading a sheet and finding frames by name. writeAtlas and writeSheet prepare the files before
// the timed loops, and both benchmarks use the shared sprite-frame and texture caches. Each
// therefore has to remove what it loaded, or the next run would start with filled caches. The
// program has its own main so that the directory can be deleted after the last benchmark.
constexpr int kAtlasSide = 1024;

// The static makes the directory on the first call and returns the same path afterwards. The
// process id in its name keeps simultaneous runs apart.
fs::path scratchDir() {
    static const fs::path dir = [] {
        fs::path path = fs::temp_directory_path() / ("episode-sheet-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return dir;
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A 1024 x 1024 RGBA4444 PVR v2 in a CCZ wrapper, as TexturePacker writes them.
void writeAtlas(const fs::path& path) {
    // A 52-byte header and two bytes per pixel: 52 + 1024 * 1024 * 2 = 2,097,204 bytes.
    std::vector<std::uint8_t> pvr(52 + kAtlasSide * kAtlasSide * 2);
    // Writes 32 bits with the lowest byte first, whatever the host's byte order: 0x8010 is stored
    // as 10 80 00 00.
    auto put = [&pvr](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            pvr[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(0, 52);
    put(4, kAtlasSide);
    put(8, kAtlasSide);
    put(16, 0x8010);
    put(20, kAtlasSide * kAtlasSide * 2);
    put(24, 16);
    pvr[44] = 'P';
    pvr[45] = 'V';
    pvr[46] = 'R';
    pvr[47] = '!';
    for (std::size_t i = 52; i < pvr.size(); ++i) {
        // A fixed formula fills the pixels with varying bytes, so every run packs the same data
        // and inflating it is not the trivial case of a blank image.
        pvr[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 11));
    }
    // packedSize first holds the worst-case size, and compress2 replaces it with the real one. The
    // append below must use it, since the vector keeps its larger size.
    uLongf packedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, pvr.data(), static_cast<uLong>(pvr.size()), 6);
    const auto length = static_cast<std::uint32_t>(pvr.size());
    // Built from a character list because the header contains zero bytes, at which a string
    // literal would be cut short.
    std::string file = {'C', 'C', 'Z', '!', 0, 0, 0, 1, 0, 0, 0, 0};
    // The unpacked length goes in with the highest byte first, the reverse of put: 2,097,204
    // becomes 00 20 00 34. It completes the 16 bytes before the packed data.
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<char>(length >> shift));
    }
    file.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    writeFile(path, file);
}

// A format-2 sheet of `count` frames on a square grid over the atlas.
std::vector<std::string> writeSheet(const fs::path& path, int count) {
    int perRow = 1;
    while (perRow * perRow < count) {
        ++perRow;
    }
    // perRow is the smallest grid side that holds count frames. 100 frames give 10 per row and
    // cells of 102 pixels; 10,000 give 100 per row and cells of 10.
    const int cell = kAtlasSide / perRow;
    std::vector<std::string> names;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
        "version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    char entry[512];
    for (int i = 0; i < count; ++i) {
        names.push_back("int14_number1_" + std::to_string(10000 + i) + ".png");
        const int x = (i % perRow) * cell, y = (i / perRow) * cell;
        // Each frame is 2 pixels smaller than its cell, as if a border had been trimmed, and every
        // third one is marked rotated. snprintf cuts an entry at 511 characters, so a longer
        // template needs a larger buffer.
        std::snprintf(entry, sizeof entry,
                      "<key>%s</key>\n<dict>\n<key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "<key>offset</key><string>{1,-1}</string>\n<key>rotated</key>%s\n"
                      "<key>sourceColorRect</key><string>{{1,1},{%d,%d}}</string>\n"
                      "<key>sourceSize</key><string>{%d,%d}</string>\n</dict>\n",
                      names.back().c_str(), x, y, cell - 2, cell - 2, i % 3 == 0 ? "<true/>" : "<false/>",
                      cell - 2, cell - 2, cell, cell);
        xml += entry;
    }
    // The texture name must match the file that the benchmarks pass to writeAtlas, in the same
    // directory as the sheet.
    xml +=
        "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        "<key>textureFileName</key><string>bench-atlas.pvr.ccz</string>\n</dict>\n</dict>\n</plist>\n";
    writeFile(path, xml);
    return names;
}

void BM_LoadHundredFrameSheet(benchmark::State& state) {
    const fs::path dir = scratchDir();
    writeAtlas(dir / "bench-atlas.pvr.ccz");
    const std::string plist = (dir / "bench-100.plist").string();
    writeSheet(plist, 100);
    engine::SpriteFrameCache& frames = *engine::SpriteFrameCache::getInstance();
    engine::TextureCache& textures = *engine::TextureCache::getInstance();
    for (auto _ : state) {
        frames.addSpriteFramesWithFile(plist);
        // The frames go before the texture purge: while they still refer to the atlas it counts as
        // used and would stay cached.
        frames.removeSpriteFramesFromFile(plist);
        // Drop the atlas too, so every round reads its header again.
        textures.removeUnusedTextures();
    }
    state.counters["frames"] = 100;
}
BENCHMARK(BM_LoadHundredFrameSheet)->Unit(benchmark::kMillisecond);

void BM_FrameLookup(benchmark::State& state) {
    const fs::path dir = scratchDir();
    writeAtlas(dir / "bench-atlas.pvr.ccz");
    const std::string plist = (dir / ("bench-" + std::to_string(state.range(0)) + ".plist")).string();
    const std::vector<std::string> names = writeSheet(plist, static_cast<int>(state.range(0)));
    engine::SpriteFrameCache& frames = *engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile(plist);
    // Without this check, missing names would be timed as lookups. It compares the count of the
    // whole cache, so it also relies on earlier runs having removed their frames.
    if (frames.getSpriteFrameCount() != names.size()) {
        state.SkipWithError("the generated sheet did not load whole");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames.getSpriteFrameByName(names[next]));
        // Steps through the names in order and wraps to 0 after the last, so lookups are spread
        // over the whole sheet and not repeated on one entry.
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    frames.removeSpriteFramesFromFile(plist);
    engine::TextureCache::getInstance()->removeUnusedTextures();
}
BENCHMARK(BM_FrameLookup)->Arg(100)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload keeps a failed deletion from throwing, so it can't change the exit
    // code.
    fs::remove_all(scratchDir(), ec);
    return 0;
}
