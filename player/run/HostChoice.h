#pragma once
// Which device a run of the `episode` command plays on: the simulated host
// (`sim`, the default) or the Java host in a VM of this process (`jvm`),
// where every host call and native crosses real JNI. The choice owns the
// device, so it must outlive the harness's use of it: declare it before the
// harness.

#include <memory>
#include <string>

class RunHarness;
class RunHost;

class HostChoice {
public:
    HostChoice();
    ~HostChoice();
    HostChoice(const HostChoice&) = delete;
    HostChoice& operator=(const HostChoice&) = delete;

    // Puts the harness on the named device before its first launch. False,
    // with `error` saying why, for an unknown name or a device that cannot
    // start here.
    [[nodiscard]] bool choose(const std::string& name, RunHarness& harness, std::string& error);

private:
    std::unique_ptr<RunHost> device_;
};
