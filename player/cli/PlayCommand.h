#pragma once
// `episode play`: the episode in a window for a person to play, with the
// mouse as a finger, the keys as the device's buttons and tilt, and the
// desktop's sound and microphone.

#include <string>
#include <vector>

class PlayCommand {
public:
    static constexpr const char* HELP =
        R"(usage: episode play [--assets DIR] [--size WxH] [--fullscreen] [--api N] [--mic-file FILE.wav] [--fresh]

Opens a window and plays the episode in it, in real time, as on a tablet.

  --assets DIR      the asset folder (default: the pack in the build tree)
  --size WxH        the device's screen in pixels (default 1280x720); the
                    window may be resized, the picture keeps its proportions
  --fullscreen      the whole screen instead of a window
  --api N           the device's platform API level (default 23)
  --mic-file FILE   the microphone hears FILE.wav from its start at each
                    listening turn, then silence (default: the microphone)
  --fresh           start as on a first launch: the stored progress and the
                    recording are removed first

The progress and the recording stay in $XDG_DATA_HOME/episode/ (or
~/.local/share/episode/), and the app's log in play.log there.

keys: the left mouse button is a finger (a touch screen's fingers are too);
Escape or Backspace the back key; M the menu key; the arrows tilt the device
while held; F1 sends the app to the background, F2 brings it back; H plugs or
pulls the headset; V speaks for a person without a microphone; closing the
window leaves, as the exit question's yes. While the exit question shows, Y
or Enter leaves and N or Escape stays.

exit status: 0 the episode was left; 1 no window could be opened (no display)
or the picture failed; 2 a wrong option.
)";

    // The exit status.
    [[nodiscard]] static int run(const std::vector<std::string>& args, const std::string& defaultAssets);
};
