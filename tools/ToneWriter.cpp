/*
 * Synthesises sine tones as little-endian 16-bit samples, with a pitch derived from the name, so
 * equal names sound alike in every output. wav() passes the faded samples of pcm() to wavOf(),
 * which puts a RIFF header before them. clipTrack() returns bare samples without fades, and its
 * caller needs wavOf() with CLIP_SAMPLE_RATE to get a playable file.
 */
#include "tools/ToneWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Hashes the bytes with wrapping 32-bit arithmetic and maps the result to a whole pitch from 300
// to 899 Hz. Different names can share a pitch.
double pitchFor(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast gives bytes above 127 the same value whether or not char is signed.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return 300.0 + static_cast<double>(hash % 600);
}

}  // namespace

std::vector<std::uint8_t> ToneWriter::pcm(const std::string& name, double seconds) {
    const auto samples = static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * SAMPLE_RATE));
    const double pitch = pitchFor(name);
    // Short fades keep the placeholder from clicking.
    const double fade = 0.01 * SAMPLE_RATE;
    std::vector<std::uint8_t> out;
    out.reserve(samples * 2);
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The fade lasts 160 samples: sample 0 has gain 0, sample 80 has 0.5, and the last one has
        // 1/160. A tone under 320 samples never reaches full gain.
        const double edge =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(samples - i) / fade});
        const double value = 0.2 * edge * std::sin(2.0 * std::numbers::pi * pitch * t);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767.0))));
    }
    return out;
}

std::vector<std::uint8_t> ToneWriter::wav(const std::string& name, double seconds) {
    return wavOf(pcm(name, seconds), SAMPLE_RATE);
}

std::vector<std::uint8_t> ToneWriter::clipTrack(const std::string& name, std::size_t samples) {
    const double pitch = pitchFor(name);
    // 0.015 s at 44100 Hz is 661.5 samples, truncated to 661.
    const auto tickLength = static_cast<std::size_t>(TICK_SECONDS * CLIP_SAMPLE_RATE);
    // One second of tone repeats exactly when the pitch is whole: computed
    // once, copied for the rest (long clips, unoptimised builds).
    const double wholePitch = std::round(pitch);
    std::vector<std::int16_t> second(CLIP_SAMPLE_RATE);
    for (std::size_t i = 0; i < second.size(); ++i) {
        const double t = static_cast<double>(i) / CLIP_SAMPLE_RATE;
        double value = 0.12 * std::sin(2.0 * std::numbers::pi * wholePitch * t);
        if (i < tickLength) {
            // The two amplitudes add up to at most 0.62, so the sum stays within 16 bits.
            value += 0.5 * std::sin(2.0 * std::numbers::pi * TICK_PITCH * t);
        }
        second[i] = static_cast<std::int16_t>(std::lround(value * 32767.0));
    }
    std::vector<std::uint8_t> out(samples * 2);
    std::uint8_t* at = out.data();
    for (std::size_t i = 0; i < samples; ++i, at += 2) {
        // The index wraps every 44100 samples, which brings the tick back at the start of each
        // second.
        const auto sample = static_cast<std::uint16_t>(second[i % CLIP_SAMPLE_RATE]);
        at[0] = static_cast<std::uint8_t>(sample & 0xFF);
        at[1] = static_cast<std::uint8_t>(sample >> 8);
    }
    return out;
}

std::vector<std::uint8_t> ToneWriter::wavOf(const std::vector<std::uint8_t>& data, int sampleRate) {
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36. Both size
    // fields are 32 bits wide, which bounds `data`.
    put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample, then bits per sample; 16000 Hz gives 32000 bytes
    // per second.
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
