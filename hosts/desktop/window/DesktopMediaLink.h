#pragma once
// The desktop's real sound, microphone and recorder behind the window's
// media view, where the build has them.

#include "hosts/desktop/window/WindowMedia.h"

#include <memory>
#include <string>

class RunHarness;

struct DesktopMediaLinkOptions {
    std::string micFile;
    bool microphoneDevice = true;
    bool audioDevice = true;
};

class DesktopMediaLink {
public:
    // Installs the real media on `harness` (before its launch); null when
    // this build has none, with `note` saying so.
    [[nodiscard]] static std::unique_ptr<WindowMedia> create(RunHarness& harness,
                                                             const DesktopMediaLinkOptions& options,
                                                             std::string& note);
};
