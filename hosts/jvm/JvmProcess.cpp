/*
 * Starts one Java VM inside the running process and makes static void calls into it. The first
 * request walks a fixed order: find libjvm.so, load it, fetch its creation function, check the
 * host jar, build the options, create the VM, hand it to JniVm and bind the natives class by
 * class. Whatever that attempt gives, a VM or an error text, is kept in function statics and
 * answered to later requests. Calls made afterwards take their environment from JniVm, which
 * therefore has to know the VM first.
 */
#include "hosts/jvm/JvmProcess.h"

#include "engine/base/Log.h"
#include "hosts/jvm/JniExports.h"
#include "hosts/jvm/JniVm.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

using CreateVm = jint (*)(JavaVM**, void**, void*);

std::string javaHome() {
    // An empty JAVA_HOME counts as unset, and the path compiled in takes its place.
    if (const char* home = std::getenv("JAVA_HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    return EPISODE_JAVA_HOME;
}

// The JDK's server VM; older layouts keep it under the architecture's name.
std::string findLibjvm(const std::string& home) {
    for (const char* relative : {"lib/server/libjvm.so", "jre/lib/amd64/server/libjvm.so",
                                 "lib/amd64/server/libjvm.so", "jre/lib/server/libjvm.so"}) {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::path(home) / relative;
        // With the error_code overload a missing or unreadable path answers false instead of
        // throwing, so the search goes on to the next layout.
        if (std::filesystem::is_regular_file(path, ec)) {
            return path.string();
        }
    }
    return {};
}

}  // namespace

JvmProcess* JvmProcess::get(std::string& error) {
    // Never destroyed: the VM outlives everything that calls into it.
    static JvmProcess* process = nullptr;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto* started = new JvmProcess();
        if (started->start(failure)) {
            process = started;
        } else {
            delete started;
        }
    }
    if (process == nullptr) {
        // Written only on failure; with a VM running the caller's text stays as it was.
        error = failure;
    }
    return process;
}

bool JvmProcess::start(std::string& error) {
    const std::string home = javaHome();
    const std::string libjvm = findLibjvm(home);
    if (libjvm.empty()) {
        error = "no libjvm.so under '" + home +
                "'; set JAVA_HOME to a JDK (scripts/install-deps installs "
                "default-jdk-headless)";
        return false;
    }
    // RTLD_NOW resolves every symbol here, so an incomplete library fails now, with a reason from
    // dlerror; RTLD_GLOBAL lets libraries loaded later bind to its symbols.
    void* library = dlopen(libjvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        error = "cannot load '" + libjvm + "': " + dlerror();
        return false;
    }
    auto create = reinterpret_cast<CreateVm>(dlsym(library, "JNI_CreateJavaVM"));
    if (create == nullptr) {
        error = "'" + libjvm + "' has no JNI_CreateJavaVM";
        return false;
    }
    std::error_code ec;
    // Checked before the VM starts, as a VM accepts a class path entry that does not exist and the
    // gap would show only at FindClass.
    if (!std::filesystem::is_regular_file(EPISODE_HOST_JAR, ec)) {
        error = std::string("the host classes' jar '") + EPISODE_HOST_JAR +
                "' is not built (build episode_host_jar)";
        return false;
    }

    std::vector<std::string> texts{std::string("-Djava.class.path=") + EPISODE_HOST_JAR,
                                   "-Djava.awt.headless=true"};
    if (const char* more = std::getenv(OPTIONS_VARIABLE)) {
        std::istringstream words(more);
        // Splits at any whitespace and knows no quoting, so one option cannot contain a space.
        for (std::string word; words >> word;) {
            texts.push_back(word);
        }
    }
    // The options point into the strings of `texts`, so that vector must be complete here: growing
    // it later could move the characters.
    std::vector<JavaVMOption> options(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = texts[i].data();
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JniVm::VERSION;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not recognise makes the start fail instead of being dropped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    const jint status = create(&vm_, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK || vm_ == nullptr) {
        error = "the Java VM did not start (JNI_CreateJavaVM answered " + std::to_string(status) + ")";
        return false;
    }
    JniVm::setVm(vm_);
    return registerNatives(env, error);
}

bool JvmProcess::registerNatives(JNIEnv* env, std::string& error) {
    std::size_t count = 0;
    const JniNativeClass* classes = JniExports::classes(count);
    for (std::size_t i = 0; i < count; ++i) {
        jclass cls = env->FindClass(classes[i].classPath);
        if (cls == nullptr) {
            // A failed FindClass leaves an exception pending, which must go before further JNI
            // calls.
            env->ExceptionClear();
            error = std::string("the host classes' jar has no ") + classes[i].classPath;
            return false;
        }
        const jint status =
            env->RegisterNatives(cls, classes[i].methods, static_cast<jint>(classes[i].count));
        env->DeleteLocalRef(cls);
        if (status != JNI_OK) {
            env->ExceptionClear();
            error = std::string("the natives of ") + classes[i].classPath + " do not match its declarations";
            return false;
        }
    }
    return true;
}

bool JvmProcess::callStatic(const char* classPath, const char* method, const char* signature,
                            const jvalue* args) {
    JNIEnv* env = JniVm::currentEnv();
    if (env == nullptr) {
        return false;
    }
    jclass cls = env->FindClass(classPath);
    jmethodID id = cls != nullptr ? env->GetStaticMethodID(cls, method, signature) : nullptr;
    if (id == nullptr) {
        // Either failed lookup, class or method, leaves an exception; this clears both cases.
        env->ExceptionClear();
        if (cls != nullptr) {
            env->DeleteLocalRef(cls);
        }
        engine::log("JvmProcess: %s has no static %s%s; nothing called", classPath, method, signature);
        return false;
    }
    env->CallStaticVoidMethodA(cls, id, args);
    // DeleteLocalRef is among the few JNI calls permitted with an exception pending, so it may
    // come before the check.
    env->DeleteLocalRef(cls);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        engine::log("JvmProcess: %s.%s threw (above); the device carries on", classPath, method);
        return false;
    }
    return true;
}
