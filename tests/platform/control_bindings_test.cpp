/*
 * Checks the rules for binding keys and pad buttons to actions: a free one is taken, one in use is
 * swapped, and a name that cannot be bound throws and changes nothing. A table of cases applies
 * presses to fresh default bindings, then looks up the results both ways, from action to key and
 * from key to action.
 */
#include "platform/control_bindings.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace sky {
namespace {

// The views point at string literals in the case table, which outlive the test. A row that pointed
// at a temporary string would dangle.
struct Bound {
    Action action;
    std::string_view key;
    std::string_view pad;
};

// The rows of the settings screen after a few presses: what each action holds.
struct BindCase {
    std::string name;
    // Gets bindings in their default state and changes them in place, one call for each press on
    // the settings screen.
    std::function<void(ControlBindings&)> presses;
    // Only the actions named here are compared; the others are covered just by the check for
    // shared keys.
    std::vector<Bound> expected;
};

TEST(ControlBindingsRules, TakeSwapAndReset) {
    const std::vector<BindCase> cases = {
        {"a fresh install",
         [](ControlBindings&) {},
         {{Action::RunLeft, "left", "dpad left"},
          {Action::RunRight, "right", "dpad right"},
          {Action::Jump, "space", "a"},
          {Action::Strike, "j", "x"},
          {Action::Throw, "k", "b"},
          {Action::Pause, "escape", "start"}}},
        {"a free key is taken and the old one left free",
         [](ControlBindings& b) { b.bindKey(Action::Jump, "x"); },
         {{Action::Jump, "x", "a"}, {Action::Strike, "j", "x"}}},
        {"a key another action holds is swapped",
         [](ControlBindings& b) { b.bindKey(Action::Jump, "j"); },
         {{Action::Jump, "j", "a"}, {Action::Strike, "space", "x"}}},
        {"a pad button another action holds is swapped, the keys stay",
         [](ControlBindings& b) { b.bindPadButton(Action::Pause, "a"); },
         {{Action::Pause, "escape", "a"}, {Action::Jump, "space", "start"}}},
        {"the action's own key changes nothing",
         [](ControlBindings& b) { b.bindKey(Action::Throw, "k"); },
         {{Action::Throw, "k", "b"}, {Action::Strike, "j", "x"}}},
        {"swaps chain through three actions",
         [](ControlBindings& b) {
             // Jump takes j and Strike gets space in return. Strike then takes k and passes that
             // space, not its original j, on to Throw.
             b.bindKey(Action::Jump, "j");
             b.bindKey(Action::Strike, "k");
         },
         {{Action::Jump, "j", "a"}, {Action::Strike, "k", "x"}, {Action::Throw, "space", "b"}}},
        {"reset brings back every key and button",
         [](ControlBindings& b) {
             // Both names are free in the defaults, so the old key and button are left unbound
             // until reset() restores them.
             b.bindKey(Action::RunLeft, "q");
             b.bindPadButton(Action::Strike, "y");
             b.reset();
         },
         {{Action::RunLeft, "left", "dpad left"}, {Action::Strike, "j", "x"}}},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        ControlBindings bindings;
        c.presses(bindings);
        for (const Bound& b : c.expected) {
            EXPECT_EQ(bindings.key(b.action), b.key);
            EXPECT_EQ(bindings.padButton(b.action), b.pad);
            EXPECT_EQ(bindings.actionOfKey(b.key), b.action);
            EXPECT_EQ(bindings.actionOfPadButton(b.pad), b.action);
        }
        // Whatever was pressed, no key and no button drives two actions.
        for (std::size_t i = 0; i < kActionCount; ++i) {
            // Starting at i + 1 compares each pair once and leaves out an action against itself.
            // The casts need the actions to be numbered from 0 without gaps.
            for (std::size_t j = i + 1; j < kActionCount; ++j) {
                const auto a = static_cast<Action>(i);
                const auto b = static_cast<Action>(j);
                EXPECT_NE(bindings.key(a), bindings.key(b));
                EXPECT_NE(bindings.padButton(a), bindings.padButton(b));
            }
        }
    }
}

TEST(ControlBindingsRules, TheFullScreenKeyAndUnknownNamesCannotBeBound) {
    ControlBindings bindings;
    // "space" is a known name but "space bar" is not: a name has to match as a whole.
    for (const char* key : {"f11", "space bar", ""}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(bindings.bindKey(Action::Jump, key), std::invalid_argument);
    }
    EXPECT_THROW(bindings.bindPadButton(Action::Jump, "guide"), std::invalid_argument);
    // A refused binding must leave everything as it was, so the check has to come before any
    // change.
    EXPECT_EQ(bindings, ControlBindings{});
}

TEST(ControlBindingsRules, ABoundNameOutlivesTheCallersText) {
    ControlBindings bindings;
    {
        std::string typed = "q";
        bindings.bindKey(Action::Jump, typed);
        // The text is overwritten and then destroyed. Bindings that kept a view of it would now
        // read "z" or freed memory instead of "q".
        typed = "z";
    }
    EXPECT_EQ(bindings.key(Action::Jump), "q");
}

} // namespace
} // namespace sky
