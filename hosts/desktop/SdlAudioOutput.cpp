/*
 * Opens SDL's sound device and lets its audio thread pull frames from the mixer. Opening fills in
 * the object first and unpauses the device last, because from then on the callback uses the object
 * from another thread. Closing the device ends the callbacks before the mixer reference is
 * released.
 */
#include "hosts/desktop/SdlAudioOutput.h"

#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"

#include <SDL.h>

#include <utility>

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::shared_ptr<engine::MixerAudioBackend> backend,
                                                     PullObserver observer) {
    if (backend == nullptr) {
        engine::log("SdlAudioOutput::open: no mixer given; the app plays silently");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("SdlAudioOutput::open: no sound device (%s); the app plays silently", SDL_GetError());
        return nullptr;
    }
    // Device 0 means not opened: if the open below fails, the destructor does nothing and the
    // subsystem is released there by hand.
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(std::move(backend), 0, 0));
    output->observer_ = std::move(observer);
    SDL_AudioSpec wanted{};
    wanted.freq = output->backend_->sampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = &SdlAudioOutput::pull;
    wanted.userdata = output.get();
    SDL_AudioSpec got{};
    // The mixer's rate and format are fixed, so SDL converts if the device
    // wants another.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        engine::log("SdlAudioOutput::open: the sound device does not open (%s); the app plays silently",
                    SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->device_ = device;
    output->sampleRate_ = wanted.freq;
    // SDL opens devices paused; the callback starts running here.
    SDL_PauseAudioDevice(device, 0);
    return output;
}

SdlAudioOutput::SdlAudioOutput(std::shared_ptr<engine::MixerAudioBackend> backend, unsigned device, int rate)
    : backend_(std::move(backend)), device_(device), sampleRate_(rate) {}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::pull(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    // The length is in bytes: 4096 bytes are 512 stereo frames. SDL does not clear the buffer, so
    // the mixer must fill all of it.
    const auto frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    output->backend_->render(out, frames);
    if (output->observer_) {
        output->observer_(out, frames);
    }
}
