#pragma once
// The Java class paths of every host class, named here and nowhere else. The
// host classes live in a package of our own, so the JVM host's exported
// symbols (Java_org_episode_host_<Class>_<method>) follow from these names.
// The video helper's path is the engine's own, so the widget and the bridge
// can never name two different classes.

#include "engine/ui/VideoPlayer.h"

struct HostClasses {
    // The package in its three spellings: class paths, Java source, JNI symbols.
    static constexpr const char* PACKAGE_PATH = "org/episode/host";
    static constexpr const char* PACKAGE_DOTTED = "org.episode.host";
    static constexpr const char* PACKAGE_MANGLED = "org_episode_host";

    static constexpr const char* HOST_ACTIVITY = "org/episode/host/HostActivity";
    static constexpr const char* HOST_HELPER = "org/episode/host/HostHelper";
    static constexpr const char* HOST_CAMERA_VIEW = "org/episode/host/HostCameraView";
    static constexpr const char* HOST_CAMERA_HELPER = "org/episode/host/HostCameraHelper";
    static constexpr const char* HOST_HEADSET_RECEIVER = "org/episode/host/HostHeadsetReceiver";
    // The host's web-view class; its static getter hands out the one instance.
    static constexpr const char* ZY_WEB_VIEW = "org/episode/host/ZYWebView";
    static constexpr const char* HOST_VIDEO_HELPER = engine::VideoPlayer::HOST_CLASS;
};
