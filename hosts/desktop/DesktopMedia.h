#pragma once
// The desktop host's sound, clip sound, microphone and recorder, laid over a
// run harness whose frames the window paces by the wall clock. The simulated
// host keeps answering every method and keeps the clips' pictures and
// clocks; this class makes what a device would hear and hear from:
//
// - the app's music and effects through the mixing backend on SDL's sound
//   device (silently, with one line, when there is none);
// - each playing clip's own sound track, a voice per widget started at the
//   widget's position and kept on its clock (paused, resumed, stopped and
//   moved with it, set right when it strays by more than a clip frame);
// - the microphone (SDL's capture device, or a sound file in its place)
//   through the voice detector to the speech natives, only while the app
//   listens, and into the recorder's file while it records.
//
// The harness's own sound backend still hears every call, so the run's trace
// tells what played as on the simulated host.
//
// One frame is `beforeFrame`, then the harness's one step. Without a sound
// device the mixer is pulled by the frames themselves, a frame's worth each
// time, so a headless run hears in sample time what a speaker would.

#include "hosts/desktop/VoiceDetector.h"
#include "hosts/sim/SimHost.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AudioBackend;
class MixerAudioBackend;
struct PcmSound;
}  // namespace engine
class RunHarness;
class SdlAudioOutput;
class SdlMicrophone;

struct DesktopMediaOptions {
    // A sound file heard as the microphone: from its start at each listening
    // call (and each recording), then silence. Empty: the capture device.
    std::string micFile;
    bool microphoneDevice = true;
    bool audioDevice = true;
    // With no sound device: each frame's mixed stereo frames, handed over as
    // they are made (a test listens here); empty drops them.
    std::function<void(const float* stereo, std::size_t frames)> frameSound;
};

class DesktopMedia {
public:
    // Every rate the host works at: the mixer's, and the microphone's.
    static constexpr int OUTPUT_RATE = 48000;
    static constexpr int MIC_RATE = 16000;
    // The pack's clips run at 25 frames a second: a clip's sound may stray
    // this far from its clock before it is set right.
    static constexpr double CLIP_FRAME_SECONDS = 1.0 / 25.0;
    static constexpr const char* NO_SOUND_DEVICE = "no sound device: playing silently";
    static constexpr const char* NO_MICROPHONE = "no microphone: V speaks";

    // Made before the app launches (installing the backend ends the sound
    // engine). Installs the sound backend on SDL's audio device (or silence with one
    // line when there is none), replaces the simulated host's clip-sound,
    // listening and recording methods with real ones, and sets the host's
    // microphone fact. `harness` must outlive this.
    DesktopMedia(RunHarness& harness, DesktopMediaOptions options);
    DesktopMedia(const DesktopMedia&) = delete;
    DesktopMedia& operator=(const DesktopMedia&) = delete;
    // Puts back the harness's silent backend and the host's own methods.
    ~DesktopMedia();

    // Each frame before harness.stepFrames(1).
    void beforeFrame();
    // The V key: a person without a microphone speaks, heard while the app
    // listens.
    void speakForPerson();
    void windowFocus(bool hasFocus);
    // What is missing (no sound device, no microphone), or empty.
    [[nodiscard]] std::string statusLine() const;

    [[nodiscard]] bool hasSoundDevice() const { return output_ != nullptr; }
    [[nodiscard]] bool hasMicrophone() const { return micPresent_; }
    [[nodiscard]] engine::MixerAudioBackend& mixer() { return *backend_; }
    // The voice of the widget `index`'s clip sound.
    [[nodiscard]] static int clipVoice(int index) { return -1 - index; }

private:
    void replace(const char* hostClass, const char* method, SimHost::Handler handler);
    // Runs the host's own handler of a replaced method.
    void runOwn(const char* method);
    void startMicFeed();
    // The microphone's samples of this frame (the device's since the last
    // frame, or the file's next frame's worth).
    void takeMicSamples(std::vector<float>& out);
    void listen(const std::vector<float>& samples);
    void syncClips();
    void syncClip(int index, const SimVideoHelper::Widget& widget);
    [[nodiscard]] std::shared_ptr<const engine::PcmSound> clipSoundOf(const std::string& path);
    void pullWithoutDevice();
    bool writeRecording(const std::string& path, double seconds, std::string& error);

    RunHarness& harness_;
    DesktopMediaOptions options_;
    std::shared_ptr<engine::AudioBackend> previousBackend_;
    std::shared_ptr<engine::MixerAudioBackend> backend_;
    std::unique_ptr<SdlAudioOutput> output_;
    std::unique_ptr<SdlMicrophone> microphone_;
    bool micPresent_ = false;
    bool micFileFailed_ = false;
    bool hadMicSetting_ = true;
    std::vector<float> micFile_;
    std::size_t micCursor_ = 0;
    double micCarry_ = 0.0;
    VoiceDetector detector_{MIC_RATE};
    std::vector<float> recorded_;
    std::vector<float> frameBuffer_;
    double outputCarry_ = 0.0;
    // Widget index -> the clip its voice plays.
    std::map<int, std::string> clipVoices_;
    // Clip file -> its decoded track; null for a clip with no readable sound.
    std::map<std::string, std::shared_ptr<const engine::PcmSound>> clipSounds_;
    // Method -> (its class, the host's own handler): run first, put back at the end.
    std::map<std::string, std::pair<std::string, SimHost::Handler>> replaced_;
};
