#pragma once
// What the simulated device is and has: screen, platform level, microphone,
// recorder, network, the stored-progress reset flag, version text, where its
// storage lies, which host methods it lacks and whether its video view dies
// in the background. The simulated host reads these on every call, so a
// script may change them while a run goes on.

#include <set>
#include <string>

struct SimSettings {
    // Pixels; the app's launch code sets one point per pixel.
    int screenWidth = 1280;
    int screenHeight = 720;
    int apiLevel = 23;
    bool mic = true;
    // The device can record: a stop of a recording writes the file.
    bool recording = true;
    bool network = true;
    bool oldDevice = false;
    bool resetPref = false;
    bool frontCamera = true;
    std::string versionText = "1.0";

    // The host's external storage. Empty: the run harness makes a fresh
    // directory for the run.
    std::string storageDirectory;
    // Where the app's own store file lives. Empty: beside a fresh storage
    // directory, or the storage directory itself when that one is named.
    std::string dataDirectory;
    // The packaged resources, searched after the storage directory.
    std::string assetPackDirectory;
    // Keep a fresh run directory after the harness is gone (for looking at
    // a run's files afterwards).
    bool keepRunDirectory = false;

    // "HostActivity.isMicPresent": the host has no such method;
    // "HostActivity.*": the host has no such class. Short class names.
    std::set<std::string> missing;
    // Text methods ("HostHelper.getVersionNumber") that answer a null string.
    std::set<std::string> nullText;

    // The video view stops answering after the next background period.
    bool videoDead = false;
    // Seconds an interstitial takes to load once requested, with network.
    double adLoadSeconds = 1.0;

    // `shortClass` is the class path's last segment.
    [[nodiscard]] bool isMissing(const std::string& shortClass, const std::string& method) const;
    [[nodiscard]] bool answersNullText(const std::string& shortClass, const std::string& method) const;
};
