/*
 * Connects a simulated host to audible sound and a microphone. Construction puts a mixer in front
 * of the audio backend already installed, chooses a microphone source and takes over three host
 * handlers; destruction puts all of this back. In between, beforeFrame does the work once per
 * frame: it passes microphone samples to the recording buffer and the voice detector, makes the
 * clip voices follow the host's video widgets and, without an output device, renders the mixer
 * itself. The host's own state decides whether it is listening, recording or playing, and this
 * code follows it.
 */
#include "hosts/desktop/DesktopMedia.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/PcmSound.h"
#include "engine/audio/TeeAudioBackend.h"
#include "engine/base/Log.h"
#include "host/HostClasses.h"
#include "hosts/desktop/FfmpegSoundDecoder.h"
#include "hosts/desktop/Recording3gpWriter.h"
#include "hosts/desktop/SdlAudioOutput.h"
#include "hosts/desktop/SdlMicrophone.h"
#include "hosts/sim/RunHarness.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using engine::HostValue;

DesktopMedia::DesktopMedia(RunHarness& harness, DesktopMediaOptions options)
    : harness_(harness),
      options_(std::move(options)),
      previousBackend_(engine::AudioEngine::getBackend()),
      backend_(std::make_shared<engine::MixerAudioBackend>(OUTPUT_RATE, &FfmpegSoundDecoder::decode)) {
    // SdlAudioOutput says why when a device was wanted and none opens.
    if (options_.audioDevice) {
        output_ = SdlAudioOutput::open(backend_);
    }
    // The run's own backend keeps watching, so its trace still tells what played.
    engine::AudioEngine::setBackend(std::make_shared<engine::TeeAudioBackend>(backend_, previousBackend_));

    // A microphone file takes precedence over the device: if the file cannot be decoded, the
    // device is not tried and the host has no microphone.
    if (!options_.micFile.empty()) {
        std::shared_ptr<const engine::PcmSound> file = FfmpegSoundDecoder::decode(options_.micFile, MIC_RATE);
        if (file == nullptr) {
            micFileFailed_ = true;
            engine::log("DesktopMedia: the microphone file '%s' gives no sound; the host has no microphone",
                        options_.micFile.c_str());
        } else {
            // Decoded mono plays on both sides: the left side is the file.
            micFile_.reserve(file->frames());
            for (std::size_t i = 0; i < file->frames(); ++i) {
                micFile_.push_back(file->samples[i * engine::PcmSound::CHANNELS]);
            }
            micPresent_ = true;
        }
    } else if (options_.microphoneDevice) {
        microphone_ = SdlMicrophone::open(MIC_RATE);
        micPresent_ = microphone_ != nullptr;
    }
    hadMicSetting_ = harness_.settings().mic;
    // The harness setting now tells whether a source was really obtained, not what was asked for;
    // the old value is kept for the destructor.
    harness_.settings().mic = micPresent_;

    SimHost& host = harness_.host();
    const char* const activity = HostClasses::HOST_ACTIVITY;
    // The host's own handler runs first, because it decides whether listening starts. Only then is
    // the detector cleared of the last session and the feed restarted.
    replace(activity, "startListeningAmazon", [this, &host](const engine::HostRuntime::Args&) {
        runOwn("startListeningAmazon");
        if (host.voice().isListening()) {
            detector_.reset();
            startMicFeed();
        }
        return HostValue::nothing();
    });
    replace(activity, "getRMSValue", [this, &host](const engine::HostRuntime::Args&) {
        const bool heard = micPresent_ && host.voice().isListening();
        // Without a microphone, or while the host is not listening, the level is the host's own
        // value, as if this handler had not been replaced.
        return HostValue::real(heard ? detector_.rms() : host.voice().rmsValue());
    });
    replace(activity, "startAudioRecording", [this, &host](const engine::HostRuntime::Args&) {
        runOwn("startAudioRecording");
        // A start that the host's handler did not accept leaves the buffer as it was.
        if (host.recorder().isRecording()) {
            recorded_.clear();
            startMicFeed();
        }
        return HostValue::nothing();
    });
    host.recorder().setWriter([this](const std::string& path, double seconds, std::string& error) {
        return writeRecording(path, seconds, error);
    });
}

// The handlers and the writer capture `this`, so the host gets its own handlers back and loses the
// writer before the members they use are destroyed. The previous backend is installed last.
DesktopMedia::~DesktopMedia() {
    SimHost& host = harness_.host();
    for (auto& [method, own] : replaced_) {
        host.replaceHandler(own.first, method, std::move(own.second));
    }
    host.recorder().setWriter({});
    harness_.settings().mic = hadMicSetting_;
    microphone_.reset();
    // The device stops pulling before the backend it pulls goes.
    output_.reset();
    engine::AudioEngine::setBackend(previousBackend_);
}

// Saved handlers are keyed by method name alone, so a name may be replaced only once, whatever its
// class: a second call would overwrite the host's saved handler with the one installed here.
void DesktopMedia::replace(const char* hostClass, const char* method, SimHost::Handler handler) {
    SimHost::Handler own = harness_.host().replaceHandler(hostClass, method, std::move(handler));
    replaced_[method] = {hostClass, std::move(own)};
}

void DesktopMedia::runOwn(const char* method) {
    auto it = replaced_.find(method);
    if (it != replaced_.end() && it->second.second) {
        // The host's handler gets an empty argument list, so this suits only methods that need no
        // arguments.
        it->second.second({});
    }
}

std::string DesktopMedia::statusLine() const {
    std::string line;
    if (output_ == nullptr) {
        line = NO_SOUND_DEVICE;
    }
    if (!micPresent_) {
        line += line.empty() ? "" : "; ";
        line += NO_MICROPHONE;
    }
    return line;
}

void DesktopMedia::speakForPerson() { harness_.speak(); }

void DesktopMedia::windowFocus(bool hasFocus) {
    // The app pauses and resumes its music on the focus native itself.
    harness_.focus(hasFocus);
}

// --- a frame ------------------------------------------------------------------

void DesktopMedia::beforeFrame() {
    std::vector<float> heard;
    // Samples are taken on every frame, even with nobody listening or recording, so that those
    // used later belong to their own frame.
    takeMicSamples(heard);
    SimHost& host = harness_.host();
    if (host.recorder().isRecording()) {
        const auto limit = static_cast<std::size_t>(SimRecorder::MAX_SECONDS * MIC_RATE);
        // The inner min keeps the unsigned subtraction from wrapping. With a limit of 1000 samples
        // and 990 kept, room is 10, and a batch of 16 loses its last 6.
        const std::size_t room = limit - std::min(limit, recorded_.size());
        recorded_.insert(recorded_.end(), heard.begin(),
                         heard.begin() + static_cast<std::ptrdiff_t>(std::min(room, heard.size())));
    }
    if (host.voice().isListening()) {
        listen(heard);
    }
    // Clips are brought up to date before the mixer is pulled, so that the sound rendered for this
    // frame already reflects their state.
    syncClips();
    if (output_ == nullptr) {
        pullWithoutDevice();
    }
}

// Rewinds the microphone file, so each listening session or recording hears it from its start.
void DesktopMedia::startMicFeed() {
    micCursor_ = 0;
    micCarry_ = 0.0;
    if (microphone_ != nullptr) {
        // What the room said before the call is not the answer.
        std::vector<float> before;
        microphone_->take(before);
    }
}

void DesktopMedia::takeMicSamples(std::vector<float>& out) {
    if (microphone_ != nullptr) {
        microphone_->take(out);
        return;
    }
    if (!micPresent_) {
        return;
    }
    // A frame's worth of the file in sample time, the fraction carried.
    micCarry_ += MIC_RATE * RunHarness::FRAME_SECONDS;
    // Only whole samples go out. If the sum is 266.7, 266 are sent and 0.7 is added to the next
    // frame's share, so the rate holds over time.
    const auto count = static_cast<std::size_t>(micCarry_);
    micCarry_ -= static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i, ++micCursor_) {
        // Past its end the file gives zeros, so the detector still receives silence by which to
        // judge the end of speech.
        out.push_back(micCursor_ < micFile_.size() ? micFile_[micCursor_] : 0.0f);
    }
}

void DesktopMedia::listen(const std::vector<float>& samples) {
    SimVoice& voice = harness_.host().voice();
    // One batch may give several events; they reach the host's voice in the order the detector
    // returned them.
    for (const VoiceDetector::Event& event : detector_.feed(samples.data(), samples.size())) {
        switch (event.kind) {
            case VoiceDetector::Event::Kind::BeginOfSpeech:
                voice.speechBegin(true);
                break;
            case VoiceDetector::Event::Kind::VoiceDetected:
                voice.voiceDetected();
                break;
            case VoiceDetector::Event::Kind::EndOfSpeech:
                voice.speechEnd(true);
                break;
        }
    }
}

void DesktopMedia::pullWithoutDevice() {
    outputCarry_ += OUTPUT_RATE * RunHarness::FRAME_SECONDS;
    const auto frames = static_cast<std::size_t>(outputCarry_);
    outputCarry_ -= static_cast<double>(frames);
    frameBuffer_.resize(frames * engine::PcmSound::CHANNELS);
    // Nothing else pulls the mixer when there is no device, so it is rendered even if nobody takes
    // the samples.
    backend_->render(frameBuffer_.data(), frames);
    if (options_.frameSound) {
        options_.frameSound(frameBuffer_.data(), frames);
    }
}

// --- clips ----------------------------------------------------------------------

void DesktopMedia::syncClips() {
    const SimVideoHelper& video = harness_.host().video();
    const std::map<int, SimVideoHelper::Widget>& widgets = video.widgets();
    for (const auto& [index, widget] : widgets) {
        // A dead view plays nothing: its clocks stand still and so does its sound.
        if (video.isDead()) {
            // The change is made on a copy, leaving the host's widget untouched; the stopped state
            // makes syncClip drop the voice.
            SimVideoHelper::Widget silent = widget;
            silent.state = SimVideoHelper::State::Stopped;
            syncClip(index, silent);
        } else {
            syncClip(index, widget);
        }
    }
    std::set<std::string> inUse;
    for (auto it = clipVoices_.begin(); it != clipVoices_.end();) {
        if (!widgets.contains(it->first)) {
            // The widget is gone from the host, so no syncClip call will stop its voice any more.
            backend_->stop(clipVoice(it->first));
            it = clipVoices_.erase(it);
        } else {
            inUse.insert(it->second);
            ++it;
        }
    }
    // A clip's decoded track is large; only the clips on the widgets keep it.
    std::erase_if(clipSounds_, [&inUse](const auto& entry) { return !inUse.contains(entry.first); });
}

// Called for each widget on every frame, so it must change nothing when voice and widget already
// agree. The widget's clock leads and the voice follows.
void DesktopMedia::syncClip(int index, const SimVideoHelper::Widget& widget) {
    using State = SimVideoHelper::State;
    const int voice = clipVoice(index);
    auto known = clipVoices_.find(index);
    const bool sounding =
        (widget.state == State::Playing || widget.state == State::Paused) && !widget.path.empty();
    // A changed path needs a fresh start: without this stop the voice would go on with the old
    // clip's track.
    if (known != clipVoices_.end() && (!sounding || known->second != widget.path)) {
        backend_->stop(voice);
        clipVoices_.erase(known);
    }
    if (!sounding) {
        return;
    }
    // Noted before decoding, so that a clip without sound still counts as in use and its null
    // result stays cached.
    clipVoices_[index] = widget.path;
    std::shared_ptr<const engine::PcmSound> sound = clipSoundOf(widget.path);
    if (sound == nullptr) {
        return;
    }
    const double clock = widget.positionMs / 1000.0;
    const double heard = backend_->position(voice);
    if (heard < 0.0) {
        // New, or its track ended before the clip (or before a seek back):
        // from the clock's position, which past the track's end plays nothing.
        backend_->playDecoded(voice, engine::AudioChannel::Clip, sound, false, engine::VoiceParams{}, clock);
    } else if (std::abs(heard - clock) > CLIP_FRAME_SECONDS) {
        // Small differences are tolerated, as a seek on every frame would break up the sound. With
        // the clock at 3.2 and the voice at 3.0, the gap is 0.2 seconds, and a gap above the limit
        // moves the voice to 3.2.
        backend_->seek(voice, clock);
    }
    // This also applies to a voice started just above, so a clip first met while paused is placed
    // at its position and held there.
    if (widget.state == State::Paused) {
        backend_->pause(voice);
    } else {
        backend_->resume(voice);
    }
}

std::shared_ptr<const engine::PcmSound> DesktopMedia::clipSoundOf(const std::string& path) {
    if (auto it = clipSounds_.find(path); it != clipSounds_.end()) {
        return it->second;
    }
    // A clip with no readable sound plays silent (the decoder says why once).
    std::shared_ptr<const engine::PcmSound> sound = FfmpegSoundDecoder::decode(path, OUTPUT_RATE);
    // A null result is stored too; otherwise a clip without sound would be decoded again on every
    // frame.
    clipSounds_.emplace(path, sound);
    return sound;
}

// --- recording --------------------------------------------------------------------

bool DesktopMedia::writeRecording(const std::string& path, double seconds, std::string& error) {
    // The file is as long as the recording ran: a device that delivered less
    // (its latency) is padded with silence, any surplus is cut.
    recorded_.resize(static_cast<std::size_t>(std::max(0.0, seconds) * MIC_RATE), 0.0f);
    const bool written = Recording3gpWriter::write(path, recorded_, MIC_RATE, error);
    // Cleared whether or not the write succeeded, so a failed recording leaves nothing for the
    // next.
    recorded_.clear();
    // A sound decoded from an earlier recording is not this one.
    backend_->unload(path);
    return written;
}
