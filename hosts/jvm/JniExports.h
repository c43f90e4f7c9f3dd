#pragma once
// The natives of the host's Java classes (HostActivity, HostHeadsetReceiver,
// HostVideoHelper), under their JNI names, with the name and signature each
// is registered under when a process starts its own VM and binds them with
// RegisterNatives rather than by the library's exported symbols.

#include <jni.h>

#include <cstddef>

extern "C" {
JNIEXPORT jstring JNICALL Java_org_episode_host_HostActivity_nativeExample(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_exitConfirmed(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_firstLaunchPopUp(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onWindowFocusChangedNative(JNIEnv* env, jclass cls,
                                                                                     jboolean hasFocus);
JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onBeginningOfSpeechNative(JNIEnv* env, jclass cls,
                                                                                    jboolean flag);
JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onEndOfSpeechNative(JNIEnv* env, jclass cls,
                                                                              jboolean flag);
JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_onVoiceDetectedNative(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_episode_host_HostActivity_resetActivityStateNative(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_episode_host_HostHeadsetReceiver_onHeadsetPluged(JNIEnv* env, jclass cls,
                                                                                 jboolean plugged);
JNIEXPORT void JNICALL Java_org_episode_host_HostVideoHelper_nativeExecuteVideoCallback(JNIEnv* env,
                                                                                        jclass cls,
                                                                                        jint index,
                                                                                        jint event);
}

struct JniNativeClass {
    const char* classPath;
    const JNINativeMethod* methods;
    std::size_t count;
};

// The three classes and their natives, for RegisterNatives.
class JniExports {
public:
    [[nodiscard]] static const JniNativeClass* classes(std::size_t& count);
};
