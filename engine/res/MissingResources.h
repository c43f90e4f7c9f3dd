#pragma once
// Every resource that was asked for and not found is reported here, besides
// its own log line, so a run can list what it asked for and did not find.

#include <functional>
#include <string>

namespace engine {

class MissingResources {
public:
    enum class Kind { File, Frame };
    using Observer = std::function<void(Kind kind, const std::string& name)>;

    static void report(Kind kind, const std::string& name);
    // Installs an observer and returns the previous one.
    static Observer setObserver(Observer observer);
};

}  // namespace engine
