#pragma once
// Wrappers over the static utilities of the host's helper class: app version,
// network state, exit dialog, external storage directory, orientation lock,
// action logging and the platform API level. Each is exported under its
// unmangled name and answers the host's result, or its default when the host
// has no such method.
//
// The two text results come in two forms. The exported one copies into the
// caller's buffer, so no C++ type crosses the C border; the C++ overload of
// the same name answers a std::string and is what the system's code uses.

#include <cstddef>
#include <string>

extern "C" {

// "getVersionNumber" ()Ljava/lang/String;. Copies the version text (the empty
// text when missing or null) into `buffer`, NUL-terminated and cut to
// `capacity` bytes, and answers its full length in bytes.
std::size_t getVersionNumberJNI(char* buffer, std::size_t capacity);
// "isNetworkConnected" ()Z; false when missing.
bool isNetworkConnectedJNI();
// "showExitConformation" ()V: the host shows its exit dialog and calls
// `exitConfirmed` when the user confirms.
void showExitConformationJNI();
// "getExternalStorageDirectory" ()Ljava/lang/String;, copied as above.
std::size_t getExternalStorageDirectoryJNI(char* buffer, std::size_t capacity);
// "setOrientation" (Z)V.
void enableOrientationJNI(bool enable);
// "logActionEvent" ()V.
void logActionEventJni();
// "getAPI_Level" ()I; 0 when missing.
int getAPI_LevelJni();

}  // extern "C"

// The version text; the empty text when missing or null.
[[nodiscard]] std::string getVersionNumberJNI();
// The external storage directory; the empty text when missing or null.
[[nodiscard]] std::string getExternalStorageDirectoryJNI();
