/*
 * Turns each device event of the run harness into a static void call on one Java class, with the
 * C++ values packed into jvalue arrays. All of them pass through one helper, which drops the
 * success flag because a failed call has already been logged. The settings cross the same way,
 * except that their texts must first become Java strings.
 */
#include "hosts/jvm/JvmRunHost.h"

#include "hosts/jvm/JniText.h"
#include "hosts/jvm/JniVm.h"
#include "hosts/jvm/JvmProcess.h"
#include "hosts/sim/SimSettings.h"

namespace {

constexpr const char* DEVICE = "org/episode/host/HostDevice";

jvalue flag(bool value) {
    jvalue v{};
    v.z = value ? JNI_TRUE : JNI_FALSE;
    return v;
}

jvalue integer(int value) {
    jvalue v{};
    v.i = value;
    return v;
}

}  // namespace

std::unique_ptr<JvmRunHost> JvmRunHost::create(std::string& error) {
    JvmProcess* process = JvmProcess::get(error);
    if (process == nullptr) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<JvmRunHost>(new JvmRunHost(*process));
}

void JvmRunHost::call(const char* method, const char* signature, const jvalue* args) {
    (void)process_.callStatic(DEVICE, method, signature, args);
}

void JvmRunHost::launching(const SimSettings& settings) {
    JNIEnv* env = JniVm::currentEnv();
    if (env == nullptr) {
        return;
    }
    jstring storage = JniText::toJava(env, settings.storageDirectory);
    jstring assets = JniText::toJava(env, settings.assetPackDirectory);
    jstring version = JniText::toJava(env, settings.versionText);
    if (storage == nullptr || assets == nullptr || version == nullptr) {
        env->ExceptionClear();
    } else {
        // The slots follow the signature's order: two strings, six booleans in 2 to 7, the int in
        // 8 and the last string in 9, ten in all.
        jvalue args[10];
        args[0].l = storage;
        args[1].l = assets;
        args[2] = flag(settings.mic);
        args[3] = flag(settings.recording);
        args[4] = flag(settings.network);
        args[5] = flag(settings.oldDevice);
        args[6] = flag(settings.resetPref);
        args[7] = flag(settings.frontCamera);
        args[8] = integer(settings.apiLevel);
        args[9].l = version;
        call("configure", "(Ljava/lang/String;Ljava/lang/String;ZZZZZZILjava/lang/String;)V", args);
    }
    // Reached with or without the call, so strings that were made before another one failed are
    // let go too.
    for (jstring text : {storage, assets, version}) {
        if (text != nullptr) {
            env->DeleteLocalRef(text);
        }
    }
}

void JvmRunHost::tick(double seconds) {
    jvalue args[1];
    args[0].d = seconds;
    call("step", "(D)V", args);
}

void JvmRunHost::processDied() { call("processDied", "()V"); }

void JvmRunHost::headset(bool plugged) {
    const jvalue args[1] = {flag(plugged)};
    call("headset", "(Z)V", args);
}

void JvmRunHost::focus(bool hasFocus) {
    const jvalue args[1] = {flag(hasFocus)};
    call("focus", "(Z)V", args);
}

void JvmRunHost::resetState() { call("resetState", "()V"); }

void JvmRunHost::exitConfirmed() { call("exitConfirmed", "()V"); }

void JvmRunHost::speechBegin(bool value) {
    const jvalue args[1] = {flag(value)};
    call("speechBegin", "(Z)V", args);
}

void JvmRunHost::speechEnd(bool value) {
    const jvalue args[1] = {flag(value)};
    call("speechEnd", "(Z)V", args);
}

void JvmRunHost::voiceDetected() { call("voiceDetected", "()V"); }

void JvmRunHost::leaveFullScreen(int index) {
    const jvalue args[1] = {integer(index)};
    call("leaveFullScreen", "(I)V", args);
}

void JvmRunHost::videoEvent(int index, int event) {
    // Both are ints, so swapping them would still fit the signature; index comes first, as in
    // nativeExecuteVideoCallback.
    const jvalue args[2] = {integer(index), integer(event)};
    call("videoEvent", "(II)V", args);
}
