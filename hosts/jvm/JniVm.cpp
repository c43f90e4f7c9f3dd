/*
 * Keeps the process-wide VM pointer and finds the calling thread's environment through it.
 * currentEnv attaches a thread the VM does not know and notes that in a thread-local, whose
 * destructor detaches it at the thread's end.
 */
#include "hosts/jvm/JniVm.h"

#include "engine/base/Log.h"

#include <atomic>

namespace {

// Atomic because any thread may read it while loading or unloading sets it.
std::atomic<JavaVM*> g_vm{nullptr};

// Detaches, at the thread's end, a thread that this library attached; a
// thread the VM started itself is left alone, as the VM owns it.
struct AttachedThread {
    JavaVM* vm = nullptr;

    ~AttachedThread() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local AttachedThread t_attached;

}  // namespace

void JniVm::setVm(JavaVM* vm) { g_vm.store(vm); }

JavaVM* JniVm::vm() { return g_vm.load(); }

JNIEnv* JniVm::currentEnv() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        engine::log(
            "JniVm::currentEnv: no Java VM (the library was not loaded by System.loadLibrary); "
            "the host is out of reach");
        return nullptr;
    }
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, VERSION);
    // Also the path for a thread attached by an earlier call, so attaching happens once per
    // thread.
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (status != JNI_EDETACHED) {
        engine::log("JniVm::currentEnv: the VM refused JNI version 0x%x (status %d)",
                    static_cast<unsigned>(VERSION), static_cast<int>(status));
        return nullptr;
    }
    JavaVMAttachArgs args{VERSION, const_cast<char*>("episode-native"), nullptr};
    if (vm->AttachCurrentThread(&env, &args) != JNI_OK) {
        engine::log("JniVm::currentEnv: could not attach this thread to the VM; the host is out of reach");
        return nullptr;
    }
    // Set only after a successful attach; threads that were already known returned above and keep
    // null here.
    t_attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}
