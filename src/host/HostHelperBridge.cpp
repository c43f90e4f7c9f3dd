/*
 * Forwards each call to a static method of the host's helper class through HostCaller, passing a
 * name for the caller, the method, its JNI signature and, where the result needs one, a default.
 * The text getters fetch a std::string first, and their exported forms then copy it into the
 * caller's buffer.
 */
#include "host/HostHelperBridge.h"

#include "host/HostCaller.h"
#include "host/HostClasses.h"

namespace {

constexpr const char* HELPER = HostClasses::HOST_HELPER;
constexpr const char* NO_ARGS_TO_TEXT = "()Ljava/lang/String;";

}  // namespace

std::string getVersionNumberJNI() {
    return HostCaller::callText("getVersionNumberJNI", HELPER, "getVersionNumber", NO_ARGS_TO_TEXT);
}

std::string getExternalStorageDirectoryJNI() {
    return HostCaller::callText("getExternalStorageDirectoryJNI", HELPER, "getExternalStorageDirectory",
                                NO_ARGS_TO_TEXT);
}

extern "C" {

std::size_t getVersionNumberJNI(char* buffer, std::size_t capacity) {
    // The call without arguments picks the std::string overload, so this does not recurse; the
    // temporary lives until copyText returns.
    return HostCaller::copyText(getVersionNumberJNI(), buffer, capacity);
}

bool isNetworkConnectedJNI() {
    return HostCaller::callBool(__func__, HELPER, "isNetworkConnected", "()Z", false);
}

void showExitConformationJNI() { HostCaller::callVoid(__func__, HELPER, "showExitConformation", "()V"); }

std::size_t getExternalStorageDirectoryJNI(char* buffer, std::size_t capacity) {
    return HostCaller::copyText(getExternalStorageDirectoryJNI(), buffer, capacity);
}

void enableOrientationJNI(bool enable) {
    HostCaller::callVoid(__func__, HELPER, "setOrientation", "(Z)V", {engine::HostValue::boolean(enable)});
}

void logActionEventJni() { HostCaller::callVoid(__func__, HELPER, "logActionEvent", "()V"); }

int getAPI_LevelJni() { return HostCaller::callInt(__func__, HELPER, "getAPI_Level", "()I", 0); }

}  // extern "C"
