/*
 * Compares what the world finds by component type with lists of object names written out by hand.
 * One test attaches, hides, destroys and shows components step by step, and after the steps that
 * matter asks for the owners again. The order of the steps counts, since each expectation builds
 * on the state left by the ones before.
 */
#include "platform/canvas.hpp"
#include "platform/particle_system.hpp"
#include "platform/sprite_renderer.hpp"
#include "support/world_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::WorldTest;

class ComponentIndexTest : public WorldTest {
protected:
    template <class T> std::vector<std::string> owners(bool includeInactive = false) {
        std::vector<std::string> names;
        for (const T* c : world.componentsOf<T>(includeInactive)) {
            // One name for each component, not for each object, so an object with two renderers is
            // listed twice.
            names.push_back(c->gameObject().name());
        }
        return names;
    }
};

// The drawn kinds come from an index; it must answer as the walk of every object does.
TEST_F(ComponentIndexTest, DrawnKindsComeInTheOrderOfTheirObjectsAsAWalkFindsThem) {
    GameObject& first = world.createObject("first");
    GameObject& second = world.createObject("second");
    GameObject& hidden = world.createObject("hidden");
    second.addComponent<SpriteRenderer>();
    hidden.addComponent<SpriteRenderer>();
    // Turning the object off after its renderer is attached means that the index cannot settle
    // activity at attachment; it has to be judged when asked.
    hidden.setActive(false);
    first.addComponent<SpriteRenderer>(); // attached later, to the older object
    second.addComponent<SpriteRenderer>();
    EXPECT_EQ(owners<SpriteRenderer>(), (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_EQ(owners<SpriteRenderer>(true),
              (std::vector<std::string>{"first", "second", "second", "hidden"}));

    first.addComponent<ParticleSystem>();
    GameObject& ui = world.createObject("ui");
    ui.addComponent<Canvas>();
    EXPECT_EQ(owners<ParticleSystem>(), std::vector<std::string>{"first"});
    EXPECT_EQ(owners<Canvas>(), std::vector<std::string>{"ui"});

    world.destroy(second);
    EXPECT_EQ(owners<SpriteRenderer>(), std::vector<std::string>{"first"})
        << "an object being removed is not found";
    // The frame lets the removal finish, so the following checks see the index after the object is
    // really gone.
    frames(1);
    world.destroy(*first.getComponent<SpriteRenderer>());
    frames(1);
    EXPECT_TRUE(owners<SpriteRenderer>().empty());
    EXPECT_EQ(owners<ParticleSystem>(), std::vector<std::string>{"first"});
    hidden.setActive(true);
    EXPECT_EQ(owners<SpriteRenderer>(), std::vector<std::string>{"hidden"});
}

} // namespace
} // namespace sky
