#pragma once
// A Java VM started inside this process, for a process that is its own
// host (the `episode` command with the JVM host): libjvm.so is found through
// JAVA_HOME or the JDK this tree was built with, the host classes' jar goes
// on the class path, and the natives of the host classes are bound with
// RegisterNatives, so every host call and every native crosses real JNI.
//
// A process can start one VM only, and never a second after it ends, so the
// VM is started once and kept until the process exits; a relaunch of the
// app reuses it. The thread that starts it is attached; other threads are
// attached by JniVm on their first call.

#include <jni.h>

#include <string>
#include <vector>

class JvmProcess {
public:
    // The environment variable with more VM options, separated by spaces
    // ("-Xcheck:jni", say).
    static constexpr const char* OPTIONS_VARIABLE = "EPISODE_JVM_OPTIONS";

    // The process's VM, started on the first call; null with `error` naming
    // the fix when no VM can be had (then no later call tries again).
    [[nodiscard]] static JvmProcess* get(std::string& error);

    // Calls a static void method of a host class on this thread. False, with
    // a log line, when the class or method is missing or the method threw.
    bool callStatic(const char* classPath, const char* method, const char* signature, const jvalue* args);

    JvmProcess(const JvmProcess&) = delete;
    JvmProcess& operator=(const JvmProcess&) = delete;

private:
    JvmProcess() = default;
    bool start(std::string& error);
    bool registerNatives(JNIEnv* env, std::string& error);

    JavaVM* vm_ = nullptr;
};
