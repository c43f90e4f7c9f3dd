/*
 * Puts a harness on the device a host name stands for and keeps that device alive, since the
 * harness is given a bare pointer.
 */
#include "player/run/HostChoice.h"

#include "hosts/sim/RunHarness.h"
#include "hosts/sim/RunHost.h"

#ifdef EPISODE_HAS_JVM_HOST
#include "hosts/jvm/JvmRunHost.h"
#endif

HostChoice::HostChoice() = default;

HostChoice::~HostChoice() = default;

bool HostChoice::choose(const std::string& name, RunHarness& harness, std::string& error) {
    if (name == "sim") {
        // The harness must leave the old device before reset destroys it.
        harness.runOn(nullptr);
        device_.reset();
        return true;
    }
    if (name != "jvm") {
        error = "--host is sim or jvm, not '" + name + "'";
        return false;
    }
#ifdef EPISODE_HAS_JVM_HOST
    std::string why;
    std::unique_ptr<JvmRunHost> jvm = JvmRunHost::create(why);
    // Neither the harness nor device_ has changed yet, so a failure keeps the previous choice.
    if (!jvm) {
        error = "--host jvm: " + why;
        return false;
    }
    // Switch first, then store: the assignment destroys the device held before.
    harness.runOn(jvm.get());
    device_ = std::move(jvm);
    return true;
#else
    error = "--host jvm: this build has no JVM host (hosts/jvm needs a JDK)";
    return false;
#endif
}
