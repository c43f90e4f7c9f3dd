// The natives the host's Java classes declare, exported under their JNI
// names (Java_<package>_<Class>_<method>, package org.episode.host). The
// library exports nothing else besides the bridge's natives, the wrappers
// and JNI_OnLoad (episode_jni.map): no engine symbol can clash with, or be
// bound to, another copy in the host's process. A process that starts a VM
// itself registers the same functions by name (JvmProcess). Each native only converts its Java arguments and
// forwards to the system's own natives; the notifications must arrive on the
// engine's thread, as those natives dispatch at once.

#include "hosts/jvm/JniExports.h"

#include "host/HostNatives.h"
#include "hosts/jvm/JniText.h"

#include <iterator>

extern "C" {

// --- HostActivity ---------------------------------------------------------

JNIEXPORT jstring JNICALL Java_org_episode_host_HostActivity_nativeExample(JNIEnv* env, jclass /*cls*/) {
    // A null answer leaves the VM's OutOfMemoryError pending for the caller.
    return JniText::toJava(env, nativeExample());
}

JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_exitConfirmed(JNIEnv* /*env*/, jclass /*cls*/) {
    exitConfirmed();
}

JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_firstLaunchPopUp(JNIEnv* /*env*/, jclass /*cls*/) {
    firstLaunchPopUp();
}

JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onWindowFocusChangedNative(JNIEnv* /*env*/,
                                                                                     jclass /*cls*/,
                                                                                     jboolean hasFocus) {
    onWindowFocusChangedNative(hasFocus != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onBeginningOfSpeechNative(JNIEnv* /*env*/,
                                                                                    jclass /*cls*/,
                                                                                    jboolean flag) {
    onBeginningOfSpeechNative(flag != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onEndOfSpeechNative(JNIEnv* /*env*/, jclass /*cls*/,
                                                                              jboolean flag) {
    onEndOfSpeechNative(flag != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onVoiceDetectedNative(JNIEnv* /*env*/,
                                                                                jclass /*cls*/) {
    onVoiceDetectedNative();
}

JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_resetActivityStateNative(JNIEnv* /*env*/,
                                                                                   jclass /*cls*/) {
    resetActivityStateNative();
}

// --- HostHeadsetReceiver --------------------------------------------------

JNIEXPORT void JNICALL Java_org_episode_host_HostHeadsetReceiver_onHeadsetPluged(JNIEnv* /*env*/,
                                                                                 jclass /*cls*/,
                                                                                 jboolean plugged) {
    onHeadsetPluged(plugged != JNI_FALSE);
}

// --- HostVideoHelper ------------------------------------------------------

JNIEXPORT void JNICALL Java_org_episode_host_HostVideoHelper_nativeExecuteVideoCallback(JNIEnv* /*env*/,
                                                                                        jclass /*cls*/,
                                                                                        jint index,
                                                                                        jint event) {
    nativeExecuteVideoCallback(index, event);
}

}  // extern "C"

namespace {

template <typename F>
void* fn(F* f) {
    return reinterpret_cast<void*>(f);
}

const JNINativeMethod ACTIVITY[] = {
    {const_cast<char*>("nativeExample"), const_cast<char*>("()Ljava/lang/String;"),
     fn(Java_org_episode_host_HostActivity_nativeExample)},
    {const_cast<char*>("exitConfirmed"), const_cast<char*>("()V"),
     fn(Java_org_episode_host_HostActivity_exitConfirmed)},
    {const_cast<char*>("firstLaunchPopUp"), const_cast<char*>("()V"),
     fn(Java_org_episode_host_HostActivity_firstLaunchPopUp)},
    {const_cast<char*>("onWindowFocusChangedNative"), const_cast<char*>("(Z)V"),
     fn(Java_org_episode_host_HostActivity_onWindowFocusChangedNative)},
    {const_cast<char*>("onBeginningOfSpeechNative"), const_cast<char*>("(Z)V"),
     fn(Java_org_episode_host_HostActivity_onBeginningOfSpeechNative)},
    {const_cast<char*>("onEndOfSpeechNative"), const_cast<char*>("(Z)V"),
     fn(Java_org_episode_host_HostActivity_onEndOfSpeechNative)},
    {const_cast<char*>("onVoiceDetectedNative"), const_cast<char*>("()V"),
     fn(Java_org_episode_host_HostActivity_onVoiceDetectedNative)},
    {const_cast<char*>("resetActivityStateNative"), const_cast<char*>("()V"),
     fn(Java_org_episode_host_HostActivity_resetActivityStateNative)},
};
const JNINativeMethod HEADSET[] = {
    {const_cast<char*>("onHeadsetPluged"), const_cast<char*>("(Z)V"),
     fn(Java_org_episode_host_HostHeadsetReceiver_onHeadsetPluged)},
};
const JNINativeMethod VIDEO[] = {
    {const_cast<char*>("nativeExecuteVideoCallback"), const_cast<char*>("(II)V"),
     fn(Java_org_episode_host_HostVideoHelper_nativeExecuteVideoCallback)},
};
const JniNativeClass CLASSES[] = {
    {"org/episode/host/HostActivity", ACTIVITY, std::size(ACTIVITY)},
    {"org/episode/host/HostHeadsetReceiver", HEADSET, std::size(HEADSET)},
    {"org/episode/host/HostVideoHelper", VIDEO, std::size(VIDEO)},
};

}  // namespace

const JniNativeClass* JniExports::classes(std::size_t& count) {
    count = std::size(CLASSES);
    return CLASSES;
}
