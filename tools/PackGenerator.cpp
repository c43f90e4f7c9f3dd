/*
 * Turns a manifest into files on disk through a list of tasks that worker threads run. generate()
 * first compares the stamp in the folder with stampFor(). If the pack is not current it deletes
 * the stamp, queues one task per picture, particle, sound, clip or font name and one per sheet
 * from assignFrames(), runs them with runTasks() and writes the stamp last. A task reports failure
 * by returning false with a text in `error`, which runTasks() gathers in the shared PackResult
 * under a mutex.
 */
#include "tools/PackGenerator.h"

#include "tools/AssetChecker.h"
#include "tools/AssetManifest.h"
#include "tools/BitmapFont.h"
#include "tools/Canvas.h"
#include "tools/FramePainter.h"
#include "tools/MediaEncoder.h"
#include "tools/ParticleWriter.h"
#include "tools/PngWriter.h"
#include "tools/SpriteSheetWriter.h"
#include "tools/Subprocess.h"
#include "tools/ToneWriter.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Raised whenever the generator's output changes, so old packs are rebuilt.
constexpr const char* GENERATOR_VERSION = "episode-assets 3";

using Task = std::function<bool(std::string& error)>;

// Writes to a neighbour ending in .part and renames it over `path`, so a run that stops midway
// leaves no half-written file under the final name. Both overloads below end here.
bool writeFile(const fs::path& path, const void* data, std::size_t size, std::string& error) {
    std::error_code ec;
    // The result is not looked at: if the folder could not be made, opening the temporary file
    // fails and the stream test reports it.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            error = "cannot write '" + temporary.string() + "'";
            return false;
        }
    }
    // The block above ends first so that the stream is closed before its file takes the final
    // name, replacing one that is already there.
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename '" + temporary.string() + "': " + ec.message();
        return false;
    }
    return true;
}

bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    return writeFile(path, bytes.data(), bytes.size(), error);
}

bool writeFile(const fs::path& path, const std::string& text, std::string& error) {
    return writeFile(path, text.data(), text.size(), error);
}

// The one picture that lies over the clips: nothing of it may hide them.
constexpr const char* TRANSPARENT_PICTURE = "commonBackGround.png";

// A picture at its full size: its colour, a border, its name as large as
// fits, its size below.
Canvas pictureFor(const std::string& name, int width, int height) {
    Canvas canvas(width, height);
    if (name == TRANSPARENT_PICTURE) {
        return canvas;
    }
    const Rgba paper = Canvas::colourFor(name.c_str());
    const Rgba ink = Canvas::inkFor(paper);
    canvas.fill(paper);
    // A fortieth of the shorter side: 6 pixels for 480x270, raised to 1 where the division gives
    // 0, as for sides under 40.
    const int border = std::max(1, std::min(width, height) / 40);
    canvas.frameRect(0, 0, width, height, border, ink);
    const std::string label = name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Leaves one clear pixel inside the border on either side: a width of 480 with a border of 6
    // gives the name 466. It may take half the height, and its scale stops at 6.
    const int scale = std::min(BitmapFont::fittingScale(label, width - 2 * border - 2, height / 2), 6);
    const int textX = std::max(border + 1, (width - BitmapFont::textWidth(label, scale)) / 2);
    // The name ends at the middle line, which leaves the lower half for the size; where that would
    // put it on the border, it starts just inside instead.
    const int textY = std::max(border + 1, height / 2 - BitmapFont::textHeight(scale));
    BitmapFont::draw(canvas, textX, textY, label, scale, ink);
    const int sizeScale = std::max(1, scale / 2);
    // The size is dropped when it would reach the lower border, so a small picture may carry its
    // name alone.
    if (textY + BitmapFont::textHeight(scale) + 2 + BitmapFont::textHeight(sizeScale) < height - border) {
        BitmapFont::draw(canvas, std::max(border + 1, (width - BitmapFont::textWidth(size, sizeScale)) / 2),
                         textY + BitmapFont::textHeight(scale) + 2, size, sizeScale, ink);
    }
    return canvas;
}

// Frames to sheets: a frame already in one of its sheets stays there; a new
// one goes to the sheet whose share of its `frames` line it falls in, so a
// long animation spread over several sheets fills them in order.
std::map<std::string, std::vector<SheetFrame>> assignFrames(const AssetManifest& manifest) {
    // Counts repeated frames too, because the index below also advances for them; the two must
    // count alike for the shares to come out right.
    std::map<int, int> lineCounts;
    for (const ManifestEntry& entry : manifest.entries()) {
        if (entry.kind == AssetKind::Frame) {
            ++lineCounts[entry.line];
        }
    }
    std::map<std::string, std::vector<SheetFrame>> sheets;
    std::map<std::string, std::set<std::string>> placed;  // frame -> sheets holding it
    for (const ManifestEntry& entry : manifest.entries()) {
        if (entry.kind == AssetKind::Sheet) {
            // Creates an empty list, so a sheet without frames is still written.
            sheets[entry.name];
        }
    }
    std::map<int, int> lineIndex;
    for (const ManifestEntry& entry : manifest.entries()) {
        if (entry.kind != AssetKind::Frame) {
            continue;
        }
        // Advanced before the test for repeats, so a skipped frame still uses up its place in the
        // line.
        const int index = lineIndex[entry.line]++;
        std::set<std::string>& holders = placed[entry.name];
        const bool already = std::any_of(entry.sheets.begin(), entry.sheets.end(),
                                         [&](const std::string& sheet) { return holders.contains(sheet); });
        if (already) {
            continue;
        }
        // The index is below the line's count, so the share stays below the number of sheets. Ten
        // frames over three sheets: indices 0 to 3 go to sheet 0, 4 to 6 to sheet 1 and 7 to 9 to
        // sheet 2. The entry must name at least one sheet.
        const std::size_t share = static_cast<std::size_t>(index) * entry.sheets.size() /
                                  static_cast<std::size_t>(lineCounts[entry.line]);
        const std::string& sheet = entry.sheets[share];
        sheets[sheet].push_back({entry.name, entry.width, entry.height});
        holders.insert(sheet);
    }
    return sheets;
}

// Runs the remaining tasks even when some fail, and returns after all threads have ended, so tasks
// may refer to the caller's locals. The calling thread works too: 4 jobs start 3 threads.
void runTasks(std::vector<Task>& tasks, int jobs, PackResult& result) {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    auto worker = [&] {
        // The atomic counter gives each index to one worker; a worker that draws an index past the
        // end stops.
        for (std::size_t i = next++; i < tasks.size(); i = next++) {
            std::string error;
            const bool ok = tasks[i](error);
            // Taken after the task has run, so that tasks overlap and only the bookkeeping waits.
            std::lock_guard<std::mutex> lock(mutex);
            if (ok) {
                ++result.assetsWritten;
            } else {
                result.errors.push_back(error);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < jobs; ++i) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace

// Of the options only the font's path is mixed in, so another folder, job count or encoder name
// leaves the stamp as it is. Entries are mixed in manifest order, so reordering them changes the
// hashed text.
std::string PackGenerator::stampFor(const AssetManifest& manifest, const PackOptions& options) {
    // FNV-1a over everything that shapes the pack.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const std::string& text) {
        for (char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        // Closes each text, so that "ab" followed by "c" is not mixed like "a" followed by "bc".
        hash = (hash ^ 0xFFu) * 1099511628211ull;
    };
    mix(GENERATOR_VERSION);
    mix(options.fontSource);
    for (const ManifestEntry& entry : manifest.entries()) {
        std::ostringstream line;
        line << assetKindName(entry.kind) << ' ' << entry.name << ' ' << entry.width << 'x' << entry.height
             << ' ' << entry.seconds << ' ' << entry.line;
        for (const std::string& sheet : entry.sheets) {
            line << ' ' << sheet;
        }
        mix(line.str());
    }
    // 16 characters of version, a space, 16 hex digits and a newline make 34, which fits with room
    // to spare.
    char text[64];
    std::snprintf(text, sizeof text, "%s %016llx\n", GENERATOR_VERSION,
                  static_cast<unsigned long long>(hash));
    return text;
}

PackResult PackGenerator::generate(const AssetManifest& manifest, const PackOptions& options) {
    PackResult result;
    if (options.outputDirectory.empty()) {
        result.errors.push_back("no output folder given");
        return result;
    }
    const fs::path out(options.outputDirectory);
    const fs::path stampPath = out / STAMP_FILE;
    const std::string stamp = stampFor(manifest, options);

    if (!options.force) {
        std::ifstream in(stampPath, std::ios::binary);
        std::ostringstream previous;
        previous << in.rdbuf();
        // The folder is checked only when the stamp matches; without a stamp file `in` has failed
        // and the pack is built.
        if (in && previous.str() == stamp && checkAssets(manifest, out.string()).empty()) {
            result.ok = true;
            result.upToDate = true;
            return result;
        }
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        result.errors.push_back("cannot create '" + out.string() + "': " + ec.message());
        return result;
    }
    // An interrupted build must not pass for a finished one.
    fs::remove(stampPath, ec);

    std::vector<Task> tasks;
    std::set<std::string> queued;
    const MediaEncoder encoder(options.ffmpeg);
    bool needsEncoder = false;
    for (const ManifestEntry& entry : manifest.entries()) {
        // Frames and sheets are handled together further down. Otherwise the first entry of a name
        // wins: two tasks for one path could write the same temporary file at once.
        if (entry.kind == AssetKind::Frame || entry.kind == AssetKind::Sheet ||
            !queued.insert(entry.name).second) {
            continue;
        }
        const fs::path path = out / entry.name;
        const std::string name = entry.name;
        switch (entry.kind) {
            case AssetKind::Picture:
                // Tasks run after this loop has ended, so they hold copies of the path, the name
                // and the entry's values.
                tasks.emplace_back([path, name, w = entry.width, h = entry.height](std::string& error) {
                    const std::vector<std::uint8_t> png = PngWriter::encode(pictureFor(name, w, h), error);
                    // An empty result means that encoding failed and has set `error`, so nothing
                    // is written.
                    return !png.empty() && writeFile(path, png, error);
                });
                break;
            case AssetKind::Particle:
                tasks.emplace_back([path, name](std::string& error) {
                    const std::string plist = ParticleWriter::write(name, error);
                    return !plist.empty() && writeFile(path, plist, error);
                });
                break;
            case AssetKind::Sound:
                if (name.ends_with(".m4a")) {
                    needsEncoder = true;
                    // The encoder may be held by reference: it is a local of generate(), and
                    // runTasks() joins its threads before it returns.
                    tasks.emplace_back([&encoder, path, name, s = entry.seconds](std::string& error) {
                        return encoder.writeM4a(name, s, path.string(), error);
                    });
                } else {
                    tasks.emplace_back([path, name, s = entry.seconds](std::string& error) {
                        return writeFile(path, ToneWriter::wav(name, s), error);
                    });
                }
                break;
            case AssetKind::Clip:
                needsEncoder = true;
                tasks.emplace_back([&encoder, path, name, s = entry.seconds](std::string& error) {
                    return encoder.writeClip(name, s, path.string(), error);
                });
                break;
            case AssetKind::Font:
                // Copies straight to the final path without writeFile(), so it has to make the
                // folder itself. copy_file() sets copyError anew, so a folder that could not be
                // made shows up as a failed copy.
                tasks.emplace_back([path, source = options.fontSource](std::string& error) {
                    std::error_code copyError;
                    fs::create_directories(path.parent_path(), copyError);
                    fs::copy_file(source, path, fs::copy_options::overwrite_existing, copyError);
                    if (copyError) {
                        error = "cannot copy the font '" + source + "' to '" + path.string() +
                                "': " + copyError.message() + " (is fonts-dejavu-core installed?)";
                        return false;
                    }
                    return true;
                });
                break;
            default:
                break;
        }
    }
    // Guards smallerFigures, which tasks append to while they run; the mutex inside runTasks() is
    // not held then.
    std::mutex sheetMutex;
    for (auto& [sheet, frames] : assignFrames(manifest)) {
        const fs::path plistPath = out / sheet;
        const std::string atlas = AssetManifest::atlasFor(sheet);
        // The map is a temporary that ends with the loop, so each task takes its own copy of the
        // names and frames.
        tasks.emplace_back([&result, &sheetMutex, sheet, plistPath, atlasPath = out / atlas, atlas,
                            frames = frames](std::string& error) {
            SpriteSheetFiles files = SpriteSheetWriter::write(atlas, frames, error);
            if (files.atlas.empty()) {
                error = "sheet '" + plistPath.filename().string() + "': " + error;
                return false;
            }
            // The factor allows for a tenth of a percent of rounding. A sheet without frames
            // reports a share of 0 and is left out.
            if (!frames.empty() && files.figureShare < FramePainter::FIGURE_SHARE * 0.999) {
                std::lock_guard<std::mutex> lock(sheetMutex);
                result.smallerFigures.emplace_back(sheet, files.figureShare);
            }
            // The atlas first: a sheet on disk always finds its atlas.
            return writeFile(atlasPath, files.atlas, error) && writeFile(plistPath, files.plist, error);
        });
    }
    // Tested before the first task runs, so no asset is written without the encoder; a pack with
    // no .m4a sound or clip never asks for it.
    if (needsEncoder && !Subprocess::available(options.ffmpeg)) {
        result.errors.push_back(
            "'" + options.ffmpeg +
            "' cannot be run; the .m4a sounds and .mp4 clips need it (Debian package ffmpeg)");
        return result;
    }

    // hardware_concurrency() may return 0 when the number is not known.
    const int jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    runTasks(tasks, jobs, result);
    // Threads finish in varying order; sorting gives the same report on each run.
    std::sort(result.errors.begin(), result.errors.end());
    std::sort(result.smallerFigures.begin(), result.smallerFigures.end());
    // With no stamp written, the next run builds the whole pack again, including the files that
    // succeeded this time.
    if (!result.errors.empty()) {
        return result;
    }
    std::string error;
    if (!writeFile(stampPath, stamp, error)) {
        result.errors.push_back(error);
        return result;
    }
    result.ok = true;
    return result;
}
