/*
 * Lets the engine call Java methods by name and turns what comes back into a HostValue. callStatic
 * and callInstance describe the receiver in a Target and meet in call, which checks the arguments
 * against the parsed signature before it asks for an environment, then opens a local frame, finds
 * the class and method and fills a jvalue array. invoke makes the call and converts the result
 * while that frame is still open. Object results pass through keep, which records a global
 * reference in objects_; isLive checks later handles against that set and releaseObject takes them
 * out. mutex_ guards the set but is not held while Java runs, so a host method may call back in
 * here.
 */
#include "hosts/jvm/JniHostRuntime.h"

#include "engine/base/Log.h"
#include "hosts/jvm/JniSignature.h"
#include "hosts/jvm/JniText.h"
#include "hosts/jvm/JniVm.h"

#include <climits>
#include <optional>
#include <vector>

using engine::HostObject;
using engine::HostValue;
using Type = JniSignature::Type;

// Exactly one of the two is set: a class path for a static call, a live
// global reference for an instance call.
struct JniHostRuntime::Target {
    // Borrowed from the argument of callStatic, which outlives the call. isStatic tests this
    // pointer alone, so it must stay null for an instance call.
    const std::string* hostClass = nullptr;
    jobject instance = nullptr;
    // The same reference as `instance`, in the engine's form; call uses it to name the receiver in
    // log lines.
    HostObject handle;

    [[nodiscard]] bool isStatic() const { return hostClass != nullptr; }
};

namespace {

// Local references made during one call die with its frame: the class, the
// argument strings, the result and any exception object, on every path out.
class LocalFrame {
public:
    // PushLocalFrame answers 0 on success and otherwise leaves an OutOfMemoryError pending. The
    // outcome is remembered because popping after a failed push would free the references of an
    // enclosing frame.
    LocalFrame(JNIEnv* env, std::size_t references)
        : env_(env), pushed_(env->PushLocalFrame(static_cast<jint>(references)) == 0) {}
    ~LocalFrame() {
        if (pushed_) {
            // Null carries no reference over to the outer frame, so whatever must outlive the call
            // has to be copied or made global before this runs.
            env_->PopLocalFrame(nullptr);
        }
    }
    // A copy would pop a second frame, one that it never pushed.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    [[nodiscard]] bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// The wording completes "must be ..." in call's log line about an argument of the wrong kind.
const char* typeName(Type type) {
    switch (type) {
        case Type::Boolean:
            return "a boolean";
        case Type::Byte:
            return "a byte";
        case Type::Char:
            return "a char";
        case Type::Short:
            return "a short";
        case Type::Int:
            return "an int";
        case Type::Long:
            return "a long";
        case Type::Float:
            return "a float";
        case Type::Double:
            return "a double";
        case Type::String:
            return "a text";
        case Type::Object:
            return "an object";
        case Type::Void:
            return "nothing";
    }
    return "?";
}

// Compares kinds without converting between them: an integer does not pass for a float parameter,
// nor a bool for an int. call relies on this when it picks the jvalue member from the signature
// alone.
bool fits(Type type, const HostValue& value) {
    switch (type) {
        case Type::Boolean:
            return value.isBool();
        case Type::Byte:
        case Type::Char:
        case Type::Short:
        case Type::Int:
        case Type::Long:
            return value.isInt();
        case Type::Float:
        case Type::Double:
            return value.isFloat();
        // A null object stands for a null String.
        case Type::String:
            return value.isText() || (value.isObject() && value.objectOr().isNull());
        case Type::Object:
            return value.isObject();
        // JniSignature::parse refuses a void argument, so call does not get here with one.
        case Type::Void:
            return false;
    }
    return false;
}

// The thrown object's own account of itself (its class and message), with
// anything that goes wrong while asking cleared again.
std::string describeThrowable(JNIEnv* env, jthrowable thrown) {
    // Every step below can fail in its turn, and each failure ends in this text, so the log line
    // always has something to print.
    const std::string fallback = "a Java exception";
    if (thrown == nullptr) {
        return fallback;
    }
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls != nullptr ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    // Either lookup may have failed. ExceptionClear does nothing when no exception is pending, so
    // one branch serves both.
    if (toString == nullptr) {
        env->ExceptionClear();
        return fallback;
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    // toString is host code and may throw as well. The second exception is dropped rather than
    // described, which keeps this from recursing.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return fallback;
    }
    std::optional<std::string> utf8 = JniText::toUtf8(env, text);
    // toUtf8 leaves a failure's exception pending, and toString may also answer null, which gives
    // no text and no exception; the fallback covers both.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
    return utf8 ? *utf8 : fallback;
}

// True when an exception was pending: it is cleared and logged, and the
// caller answers missing.
bool clearThrown(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    // The order matters: after ExceptionClear the throwable could no longer be fetched, and before
    // it describeThrowable could not call toString, as JNI forbids most calls while an exception
    // is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    engine::log("JniHostRuntime: %s threw %s; answering as for a missing method", what.c_str(),
                describeThrowable(env, thrown).c_str());
    return true;
}

}  // namespace

// Gives back the global references the engine did not release; without this the VM would keep
// their objects alive.
JniHostRuntime::~JniHostRuntime() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (objects_.empty()) {
        return;
    }
    // Only on a thread the VM already knows: attaching from a destructor
    // (perhaps at process exit) could meet a VM that is shutting down.
    JavaVM* vm = JniVm::vm();
    void* env = nullptr;
    // GetEnv only reports on the thread, where JniVm::currentEnv would attach it. On an unattached
    // thread the references are left as they are.
    if (vm == nullptr || vm->GetEnv(&env, JniVm::VERSION) != JNI_OK) {
        return;
    }
    for (std::uintptr_t handle : objects_) {
        static_cast<JNIEnv*>(env)->DeleteGlobalRef(reinterpret_cast<jobject>(handle));
    }
}

HostValue JniHostRuntime::callStatic(const std::string& hostClass, const std::string& method,
                                     const std::string& jniSignature, const Args& args) {
    // Only the class path is set, which is what makes the call static.
    Target target;
    target.hostClass = &hostClass;
    return call(target, method, jniSignature, args);
}

HostValue JniHostRuntime::callInstance(HostObject target, const std::string& method,
                                       const std::string& jniSignature, const Args& args) {
    // A null target is answered quietly, unlike an unknown handle, which is logged below.
    if (target.isNull()) {
        return HostValue::missing();
    }
    // The handle is about to be cast back to a jobject, and giving JNI a deleted or invented
    // reference is undefined, so only a handle found in objects_ gets that far.
    if (!isLive(target)) {
        engine::log(
            "JniHostRuntime::callInstance: object#%ju is not an object this runtime holds; %s not called",
            static_cast<std::uintmax_t>(target.handle), method.c_str());
        return HostValue::missing();
    }
    Target instance;
    instance.instance = reinterpret_cast<jobject>(target.handle);
    instance.handle = target;
    return call(instance, method, jniSignature, args);
}

void JniHostRuntime::releaseObject(HostObject object) {
    if (object.isNull()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Erasing under the lock decides who owns the deletion: if two threads release the same
        // handle, one erases it and goes on, while the other finds 0 erased and stops before
        // DeleteGlobalRef.
        if (objects_.erase(object.handle) == 0) {
            engine::log("JniHostRuntime::releaseObject: object#%ju is not held (released twice?); ignored",
                        static_cast<std::uintmax_t>(object.handle));
            return;
        }
    }
    // Done after the lock is dropped, as currentEnv may have to attach this thread first.
    if (JNIEnv* env = JniVm::currentEnv()) {
        env->DeleteGlobalRef(reinterpret_cast<jobject>(object.handle));
    }
}

std::size_t JniHostRuntime::liveObjects() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
}

// Takes mutex_ itself, and a std::mutex is not recursive, so it must not be called with the lock
// already held.
bool JniHostRuntime::isLive(HostObject object) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.count(object.handle) != 0;
}

// Turns a local reference, which is tied to this thread and frame, into a global one that the
// engine can hold. The caller still owns `local`, which goes with the frame.
HostObject JniHostRuntime::keep(JNIEnv* env, jobject local) {
    jobject global = env->NewGlobalRef(local);
    if (global == nullptr) {
        // Nothing is recorded on failure, and an exception may be pending; invoke clears it.
        return HostObject{};
    }
    // The handle is the reference's own bits, so going back is a plain cast with no table to
    // consult.
    const auto handle = reinterpret_cast<std::uintptr_t>(global);
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.insert(handle);
    return HostObject{handle};
}

HostValue JniHostRuntime::call(const Target& target, const std::string& method,
                               const std::string& jniSignature, const Args& args) {
    // Names the call in every log line below, as in "pkg/Cls.run(I)V" for a static call or
    // "object#4096.run(I)V" for an instance.
    const std::string what =
        (target.isStatic() ? *target.hostClass : "object#" + std::to_string(target.handle.handle)) + "." +
        method + jniSignature;
    const std::optional<JniSignature> signature = JniSignature::parse(jniSignature);
    if (!signature) {
        engine::log("JniHostRuntime: '%s' is not a JNI method signature; %s not called", jniSignature.c_str(),
                    what.c_str());
        return HostValue::missing();
    }
    const std::vector<Type>& types = signature->arguments();
    // The A forms of the JNI calls take no count: the VM reads as many jvalues as the signature
    // names, so a short array would be read past its end.
    if (types.size() != args.size()) {
        engine::log("JniHostRuntime: %s takes %zu arguments, given %zu; not called", what.c_str(),
                    types.size(), args.size());
        return HostValue::missing();
    }
    // All arguments are checked before the VM is touched, so a refused call has no effect on the
    // Java side. Log lines count from 1, so index 0 is reported as argument 1.
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (!fits(types[i], args[i])) {
            engine::log("JniHostRuntime: argument %zu of %s must be %s, given %s; not called", i + 1,
                        what.c_str(), typeName(types[i]), args[i].describe().c_str());
            return HostValue::missing();
        }
        // Null is a valid object argument and skips the lookup; any other handle must be one that
        // keep recorded.
        if (types[i] == Type::Object && !args[i].objectOr().isNull() && !isLive(args[i].objectOr())) {
            engine::log(
                "JniHostRuntime: argument %zu of %s is %s, which this runtime does not hold; not called",
                i + 1, what.c_str(), args[i].describe().c_str());
            return HostValue::missing();
        }
    }

    // Attaches the thread if need be. The environment belongs to this thread alone and is fetched
    // anew for each call, not stored.
    JNIEnv* env = JniVm::currentEnv();
    if (env == nullptr) {
        return HostValue::missing();
    }
    // Room for the class, each argument, the result and an exception's text.
    LocalFrame frame(env, args.size() + 8);
    // Without a frame, the references made below would pile up on an attached native thread, which
    // has no return to Java to free them.
    if (!frame.pushed()) {
        (void)clearThrown(env, what + " (no room for local references)");
        return HostValue::missing();
    }

    // A failed lookup is a host without that class or method: its
    // NoClassDefFoundError or NoSuchMethodError is cleared and nothing is said.
    jclass cls =
        target.isStatic() ? env->FindClass(target.hostClass->c_str()) : env->GetObjectClass(target.instance);
    // The exception must go before returning, or the engine's next JNI call would run with it
    // pending.
    if (cls == nullptr) {
        env->ExceptionClear();
        return HostValue::missing();
    }
    jmethodID id = target.isStatic() ? env->GetStaticMethodID(cls, method.c_str(), jniSignature.c_str())
                                     : env->GetMethodID(cls, method.c_str(), jniSignature.c_str());
    // GetStaticMethodID also initializes the class, so an error thrown by a static initializer
    // ends here too, equally unlogged.
    if (id == nullptr) {
        env->ExceptionClear();
        return HostValue::missing();
    }

    // One slot per argument, in signature order. The union member written must match the
    // parameter's type, as the VM reads the slot by the signature and cannot tell which member was
    // set.
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        const HostValue& arg = args[i];
        jvalue& value = values[i];
        switch (types[i]) {
            case Type::Boolean:
                value.z = arg.boolOr(false) ? JNI_TRUE : JNI_FALSE;
                break;
            case Type::Byte:
                value.b = static_cast<jbyte>(arg.intOr(0));
                break;
            case Type::Char:
                value.c = static_cast<jchar>(arg.intOr(0));
                break;
            case Type::Short:
                value.s = static_cast<jshort>(arg.intOr(0));
                break;
            case Type::Int:
                value.i = arg.intOr(0);
                break;
            case Type::Long:
                // Widened from int to 64 bits, so the sign is kept.
                value.j = arg.intOr(0);
                break;
            case Type::Float:
                value.f = arg.floatOr(0.0f);
                break;
            case Type::Double:
                value.d = arg.floatOr(0.0f);
                break;
            case Type::String:
                // Anything that is not text here is the null object that fits let through, and it
                // becomes a null String.
                if (arg.isText()) {
                    value.l = JniText::toJava(env, arg.textOr(std::string()));
                    // Stops before the method is called. If the text was too long, no exception is
                    // pending and toJava has already logged the reason.
                    if (value.l == nullptr) {
                        (void)clearThrown(env, what + " (making argument " + std::to_string(i + 1) + ")");
                        return HostValue::missing();
                    }
                } else {
                    value.l = nullptr;
                }
                break;
            case Type::Object:
                // Passed as the global reference itself; the VM accepts global and local
                // references alike as arguments.
                value.l = reinterpret_cast<jobject>(arg.objectOr().handle);
                break;
            case Type::Void:
                break;
        }
    }
    return invoke(env, target, cls, id, *signature, values.data(), what);
}

// Runs inside the frame opened by call and must not let a local reference out in its answer. Each
// case makes the call, then asks clearThrown before using `r`, since the returned value is
// undefined after a throw.
HostValue JniHostRuntime::invoke(JNIEnv* env, const Target& target, jclass cls, jmethodID id,
                                 const JniSignature& signature, const jvalue* values,
                                 const std::string& what) {
    const bool isStatic = target.isStatic();
    jobject self = target.instance;
    switch (signature.result()) {
        case Type::Void: {
            isStatic ? env->CallStaticVoidMethodA(cls, id, values) : env->CallVoidMethodA(self, id, values);
            // A void method that ran answers nothing(), which keeps it apart from missing(), the
            // answer for one that could not be called or threw.
            return clearThrown(env, what) ? HostValue::missing() : HostValue::nothing();
        }
        case Type::Boolean: {
            jboolean r = isStatic ? env->CallStaticBooleanMethodA(cls, id, values)
                                  : env->CallBooleanMethodA(self, id, values);
            return clearThrown(env, what) ? HostValue::missing() : HostValue::boolean(r != JNI_FALSE);
        }
        case Type::Byte: {
            jbyte r = isStatic ? env->CallStaticByteMethodA(cls, id, values)
                               : env->CallByteMethodA(self, id, values);
            // jbyte is signed, so a Java byte of -1 arrives as -1.
            return clearThrown(env, what) ? HostValue::missing() : HostValue::integer(r);
        }
        case Type::Char: {
            jchar r = isStatic ? env->CallStaticCharMethodA(cls, id, values)
                               : env->CallCharMethodA(self, id, values);
            // jchar is unsigned, so the largest char arrives as 65535 and not as -1.
            return clearThrown(env, what) ? HostValue::missing() : HostValue::integer(r);
        }
        case Type::Short: {
            jshort r = isStatic ? env->CallStaticShortMethodA(cls, id, values)
                                : env->CallShortMethodA(self, id, values);
            return clearThrown(env, what) ? HostValue::missing() : HostValue::integer(r);
        }
        case Type::Int: {
            jint r =
                isStatic ? env->CallStaticIntMethodA(cls, id, values) : env->CallIntMethodA(self, id, values);
            return clearThrown(env, what) ? HostValue::missing() : HostValue::integer(r);
        }
        case Type::Long: {
            jlong r = isStatic ? env->CallStaticLongMethodA(cls, id, values)
                               : env->CallLongMethodA(self, id, values);
            if (clearThrown(env, what)) {
                return HostValue::missing();
            }
            // HostValue carries an int, so a long is accepted only within its range: 2147483647
            // passes, while 2147483648 is logged and answered as missing instead of being cut
            // short.
            if (r < INT_MIN || r > INT_MAX) {
                engine::log(
                    "JniHostRuntime: %s answered %lld, which does not fit an int; answering as for a "
                    "missing method",
                    what.c_str(), static_cast<long long>(r));
                return HostValue::missing();
            }
            return HostValue::integer(static_cast<int>(r));
        }
        case Type::Float: {
            jfloat r = isStatic ? env->CallStaticFloatMethodA(cls, id, values)
                                : env->CallFloatMethodA(self, id, values);
            return clearThrown(env, what) ? HostValue::missing() : HostValue::real(r);
        }
        case Type::Double: {
            jdouble r = isStatic ? env->CallStaticDoubleMethodA(cls, id, values)
                                 : env->CallDoubleMethodA(self, id, values);
            // Narrowed to float, the only real type HostValue takes here, so digits beyond float
            // precision are lost.
            return clearThrown(env, what) ? HostValue::missing() : HostValue::real(static_cast<float>(r));
        }
        case Type::String: {
            auto r = static_cast<jstring>(isStatic ? env->CallStaticObjectMethodA(cls, id, values)
                                                   : env->CallObjectMethodA(self, id, values));
            if (clearThrown(env, what)) {
                return HostValue::missing();
            }
            if (r == nullptr) {
                // A null String is no text: the caller decides what that means.
                return HostValue::object(HostObject{});
            }
            // `r` is not null at this point, so no text means that the VM could not hand out the
            // characters.
            std::optional<std::string> text = JniText::toUtf8(env, r);
            if (!text) {
                (void)clearThrown(env, what + " (reading its text)");
                return HostValue::missing();
            }
            return HostValue::text(std::move(*text));
        }
        case Type::Object: {
            jobject r = isStatic ? env->CallStaticObjectMethodA(cls, id, values)
                                 : env->CallObjectMethodA(self, id, values);
            if (clearThrown(env, what)) {
                return HostValue::missing();
            }
            // A null answer is a successful call and needs no global reference; it stays distinct
            // from missing().
            if (r == nullptr) {
                return HostValue::object(HostObject{});
            }
            // Must happen before call returns, as the frame's end frees `r`. From here the engine
            // owns the handle and has to pass it to releaseObject.
            HostObject kept = keep(env, r);
            if (kept.isNull()) {
                (void)clearThrown(env, what + " (keeping its object)");
                // Logged even so, because NewGlobalRef may answer null with no exception pending,
                // and then clearThrown prints nothing.
                engine::log(
                    "JniHostRuntime: %s answered an object the VM could not keep; answering as for a "
                    "missing method",
                    what.c_str());
                return HostValue::missing();
            }
            return HostValue::object(kept);
        }
    }
    // Reached only by a value outside the enumeration, as every case above returns.
    return HostValue::missing();
}
