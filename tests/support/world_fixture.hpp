/*
 * Lets a test step a world by hand and check the order in which component callbacks run. A test
 * gives one vector to its MomentLog components, calls frames() and compares the entries, such as
 * "a.awake", with the order it expects. Because components can share the vector, their calls land
 * in one sequence.
 */
#pragma once

#include "platform/game_time.hpp"
#include "platform/world.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky::test {

// A headless world advanced one 1/60 s frame at a time.
class WorldTest : public ::testing::Test {
protected:
    World world;

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.frame(GameTime::kFixedDeltaTime);
        }
    }
    std::int64_t frame() const { return world.time().frameCount; }
};

// Records the moments it sees, with a label, into a shared log.
class MomentLog : public Component {
public:
    MomentLog(std::vector<std::string>& log, std::string label)
        : log_(log), label_(std::move(label)) {}

    void awake() override { log_.push_back(label_ + ".awake"); }
    void onEnable() override { log_.push_back(label_ + ".enable"); }
    void start() override { log_.push_back(label_ + ".start"); }
    void update() override { log_.push_back(label_ + ".update"); }
    void lateUpdate() override { log_.push_back(label_ + ".late"); }
    void fixedUpdate() override { log_.push_back(label_ + ".fixed"); }
    void onDisable() override { log_.push_back(label_ + ".disable"); }
    void onDestroy() override { log_.push_back(label_ + ".destroy"); }

private:
    // Held by reference, so the vector must outlive every callback, onDestroy included.
    std::vector<std::string>& log_;
    std::string label_;
};

} // namespace sky::test
