#pragma once
// The Java VM that loaded the library, kept from JNI_OnLoad, and the JNI
// environment of whichever thread is calling. A thread the VM has never
// seen (one the library started itself) is attached on its first call and
// detached again when it ends, so the VM never holds a dead thread.

#include <jni.h>

class JniVm {
public:
    // The JNI version the library asks for and answers from JNI_OnLoad.
    static constexpr jint VERSION = JNI_VERSION_1_6;

    // Null forgets the VM (the library is being unloaded).
    static void setVm(JavaVM* vm);
    [[nodiscard]] static JavaVM* vm();

    // The calling thread's environment; null when there is no VM or the
    // thread cannot be attached (each with a log line).
    [[nodiscard]] static JNIEnv* currentEnv();
};
