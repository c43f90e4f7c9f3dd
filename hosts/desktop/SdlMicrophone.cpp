/*
 * Captures mono float samples through SDL and queues them between two threads. SDL's audio thread
 * appends to the queue and trims it, while the caller empties it with take; one mutex guards both
 * sides. Closing the device in the destructor stops the callback before the queue is destroyed.
 */
#include "hosts/desktop/SdlMicrophone.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <cstring>

std::unique_ptr<SdlMicrophone> SdlMicrophone::open(int sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("SdlMicrophone::open: no audio system (%s); the host has no microphone", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlMicrophone> mic(new SdlMicrophone(sampleRate));
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &SdlMicrophone::push;
    wanted.userdata = mic.get();
    SDL_AudioSpec got{};
    // The detector's rate and format are fixed; SDL converts from the device's.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &got, 0);
    if (device == 0) {
        engine::log("SdlMicrophone::open: no capture device opens (%s); the host has no microphone",
                    SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Stored before the device is unpaused, so the destructor closes it and balances the
    // subsystem's start.
    mic->device_ = device;
    SDL_PauseAudioDevice(device, 0);
    return mic;
}

SdlMicrophone::~SdlMicrophone() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlMicrophone::take(std::vector<float>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Samples are added after whatever the caller's vector already holds; it is not cleared here.
    out.insert(out.end(), waiting_.begin(), waiting_.end());
    waiting_.clear();
}

void SdlMicrophone::push(void* self, unsigned char* stream, int length) {
    auto* mic = static_cast<SdlMicrophone*>(self);
    const auto count = static_cast<std::size_t>(length) / sizeof(float);
    // The copy is made before locking, so the lock is held only for the queue itself.
    std::vector<float> samples(count);
    std::memcpy(samples.data(), stream, count * sizeof(float));
    std::lock_guard<std::mutex> lock(mic->mutex_);
    mic->waiting_.insert(mic->waiting_.end(), samples.begin(), samples.end());
    // At 16000 Hz the limit is 32000 samples; with 32512 waiting, the oldest 512 are dropped.
    const auto limit = static_cast<std::size_t>(MAX_WAITING_SECONDS * mic->sampleRate_);
    if (mic->waiting_.size() > limit) {
        mic->waiting_.erase(mic->waiting_.begin(), mic->waiting_.begin() + static_cast<std::ptrdiff_t>(
                                                                               mic->waiting_.size() - limit));
    }
}
