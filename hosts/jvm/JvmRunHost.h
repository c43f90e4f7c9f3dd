#pragma once
// The JVM as the run harness's device: the app's host calls go through the
// JNI host runtime into the Java host classes of a VM in this process, and
// everything the device does between frames happens in Java
// (org.episode.host.HostDevice): its video helper moves the clips on the
// harness's clock and raises the video native from a thread of its own, the
// speech, headset and focus natives come from another Java thread. Before
// each frame both threads run one step and are waited for, so their natives
// are queued and delivered at the start of the same frame every run.

#include "hosts/jvm/JniHostRuntime.h"
#include "hosts/sim/RunHost.h"

#include <memory>
#include <string>

class JvmProcess;

class JvmRunHost : public RunHost {
public:
    // Null, with `error` naming the fix, when no VM can be started.
    [[nodiscard]] static std::unique_ptr<JvmRunHost> create(std::string& error);

    [[nodiscard]] engine::HostRuntime& runtime() override { return runtime_; }
    void launching(const SimSettings& settings) override;
    void tick(double seconds) override;
    void processDied() override;
    void headset(bool plugged) override;
    void focus(bool hasFocus) override;
    void resetState() override;
    void exitConfirmed() override;
    void speechBegin(bool flag) override;
    void speechEnd(bool flag) override;
    void voiceDetected() override;
    void leaveFullScreen(int index) override;
    void videoEvent(int index, int event) override;
    [[nodiscard]] std::string name() const override { return "jvm"; }

private:
    explicit JvmRunHost(JvmProcess& process) : process_(process) {}
    void call(const char* method, const char* signature, const jvalue* args = nullptr);

    JvmProcess& process_;
    JniHostRuntime runtime_;
};
