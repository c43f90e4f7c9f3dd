// The store's reader: whatever lies in the store file at launch, every kind
// of read answers and a write afterwards succeeds.

#include "fuzz/FuzzScratch.h"

#include "engine/store/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratch::shared().write("UserDefault.xml", data, size);
    {
        engine::UserDefault store(path);
        for (const char* key : {"a", "screen", "KRV_QMTZ_PlayheadValue", ""}) {
            (void)store.getIntegerForKey(key, -1);
            (void)store.getBoolForKey(key);
            (void)store.getFloatForKey(key);
            (void)store.getDoubleForKey(key);
            (void)store.getStringForKey(key);
        }
        store.setIntegerForKey("screen", 3);
    }
    // What was written reads back.
    engine::UserDefault reread(path);
    if (reread.getIntegerForKey("screen", -1) != 3) {
        __builtin_trap();
    }
    return 0;
}
