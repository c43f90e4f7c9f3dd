/*
 * Joins the desktop media to the window's media view when EPISODE_HAS_DESKTOP_MEDIA is defined,
 * and leaves them out otherwise. The adapter passes each call straight on, so the window code
 * needs only the WindowMedia interface and a check for null.
 */
#include "hosts/desktop/window/DesktopMediaLink.h"

#if defined(EPISODE_HAS_DESKTOP_MEDIA)
#include "hosts/desktop/DesktopMedia.h"
#endif

#include <utility>

namespace {

#if defined(EPISODE_HAS_DESKTOP_MEDIA)
class LinkedMedia : public WindowMedia {
public:
    LinkedMedia(RunHarness& harness, DesktopMediaOptions options) : media_(harness, std::move(options)) {}
    void beforeFrame() override { media_.beforeFrame(); }
    void speakForPerson() override { media_.speakForPerson(); }
    void windowFocus(bool hasFocus) override { media_.windowFocus(hasFocus); }
    [[nodiscard]] std::string statusLine() const override { return media_.statusLine(); }

private:
    DesktopMedia media_;
};
#endif

}  // namespace

std::unique_ptr<WindowMedia> DesktopMediaLink::create(RunHarness& harness,
                                                      const DesktopMediaLinkOptions& options,
                                                      std::string& note) {
#if defined(EPISODE_HAS_DESKTOP_MEDIA)
    // Copied field by field, as the link's own options do not depend on the media header; a new
    // option has to be added here as well.
    DesktopMediaOptions media;
    media.micFile = options.micFile;
    media.microphoneDevice = options.microphoneDevice;
    media.audioDevice = options.audioDevice;
    // Clears text left from earlier, so a note means there is no media.
    note.clear();
    return std::make_unique<LinkedMedia>(harness, std::move(media));
#else
    (void)harness;
    (void)options;
    note = "this build has no desktop sound: the episode plays silently";
    return nullptr;
#endif
}
