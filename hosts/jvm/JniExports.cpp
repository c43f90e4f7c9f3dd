// The natives the host's Java classes declare, exported under their JNI
// names (Java_<package>_<Class>_<method>, package org.episode.host), and the
// library's JNI_OnLoad, which makes the library the app: it registers the
// episode's application delegate for EngineBridge's init to launch. The
// library exports nothing else (episode_jni.map): no engine symbol can
// clash with, or be bound to, another copy in the host's process. Each native only converts its Java arguments and
// forwards to the system's own natives; the notifications must arrive on the
// engine's thread, as those natives dispatch at once.

#include "app/AppDelegate.h"
#include "engine/platform/HostRuntime.h"
#include "host/HostNatives.h"
#include "hosts/jvm/EngineBridge.h"
#include "hosts/jvm/JniHostRuntime.h"
#include "hosts/jvm/JniText.h"
#include "hosts/jvm/JniVm.h"

#include <jni.h>

#include <string>

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // A second load in the same VM keeps the same VM again: harmless.
    JniVm::setVm(vm);
    // Installed here rather than at init: a host may call a native, and so
    // reach a wrapper, before it starts the engine.
    engine::HostRuntime::setCurrent(&EngineBridge::runtime());
    // One delegate for the process, never deleted, as the app expects.
    static auto* app = new AppDelegate();
    if (!EngineBridge::isLaunched()) {
        EngineBridge::setApplicationDelegate(app);
    }
    return JniVm::VERSION;
}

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
