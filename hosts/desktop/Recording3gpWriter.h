#pragma once
// Writes a recording as the device's recorder does: a 3GP file with one AAC
// sound track, from mono float samples. The file appears whole or not at all
// (written beside its name, then renamed), so the playback activity never
// opens half a recording.

#include <string>
#include <vector>

class Recording3gpWriter {
public:
    // False, with `error` naming the cause, when the file cannot be made.
    [[nodiscard]] static bool write(const std::string& path, const std::vector<float>& mono, int sampleRate,
                                    std::string& error);

    Recording3gpWriter() = delete;
};
