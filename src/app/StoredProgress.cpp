/*
 * Stores three integers in the user defaults, each under a key built from a format and KEY_NUMBER.
 * Readers and writers share the same key functions, so they cannot drift apart.
 */
#include "app/StoredProgress.h"

#include "engine/store/UserDefault.h"

#include <cstdio>

namespace {

std::string keyFor(const char* format) {
    // The longest key, "currentActivity_2", takes 17 characters and a terminator; snprintf would
    // cut a key that outgrew the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, StoredProgress::KEY_NUMBER);
    return buffer;
}

int read(const std::string& key) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, StoredProgress::NOTHING_STORED);
}

void write(const std::string& key, int value) {
    engine::UserDefault::getInstance()->setIntegerForKey(key, value);
}

}  // namespace

std::string StoredProgress::activityKey() { return keyFor(ACTIVITY_FORMAT); }
std::string StoredProgress::screenKey() { return keyFor(SCREEN_FORMAT); }
std::string StoredProgress::playHeadKey() { return keyFor(PLAYHEAD_FORMAT); }

int StoredProgress::readActivity() { return read(activityKey()); }
int StoredProgress::readScreen() { return read(screenKey()); }
int StoredProgress::readPlayHead() { return read(playHeadKey()); }

void StoredProgress::save(int activity, int screen, int playHeadIndex) {
    write(activityKey(), activity);
    write(screenKey(), screen);
    write(playHeadKey(), playHeadIndex);
}

// The playhead value stays, but a launch restore needs both of these, so clearing them is enough
// to prevent one.
void StoredProgress::resetActivityAndScreen() {
    write(activityKey(), NOTHING_STORED);
    write(screenKey(), NOTHING_STORED);
}

void StoredProgress::resetAll() {
    resetActivityAndScreen();
    write(playHeadKey(), NOTHING_STORED);
}
