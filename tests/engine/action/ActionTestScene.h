/*
 * Gives each test its own director and running scene, moves time on by whole frames and searches
 * what was logged. Derived fixtures call this SetUp before their own work and this TearDown after
 * it, since the director, the scene and the log capture all live between the two.
 */
#pragma once
// Shared set-up of the action tests: a fresh director with a running scene,
// frames of 1/60 s stepped through the director, and captured log lines.

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace action_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class ActionSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetInstance();
        previousSink_ = engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
        director_ = engine::Director::getInstance();
        scene_ = engine::Scene::create();
        director_->runWithScene(scene_);
    }

    void TearDown() override {
        engine::Director::resetInstance();
        engine::AutoreleasePool::current().clear();
        // The capturing sink points at this fixture, so it is replaced last: lines logged during
        // the teardown still have somewhere to go, and none can arrive afterwards.
        engine::setLogSink(previousSink_);
    }

    // The scene's reference keeps the node alive; the pointer returned is not an owning one.
    engine::Node* addNode(engine::Vec2 position = engine::Vec2::ZERO) {
        engine::Node* node = engine::Node::create();
        node->setPosition(position);
        scene_->addChild(node);
        return node;
    }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            director_->stepFrame(dt);
        }
    }

    // Lines are kept for the whole test, so a match may come from an earlier step.
    [[nodiscard]] bool logged(std::string_view fragment) const {
        for (const std::string& line : logs_) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    engine::Director* director_ = nullptr;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> logs_;

private:
    engine::LogSink previousSink_;
};

}  // namespace action_test
