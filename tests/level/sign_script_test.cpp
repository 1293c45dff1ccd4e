#include "level/sign_script.hpp"
#include "platform/rigidbody2d.hpp"
#include "support/play_scene.hpp"

namespace sky {
namespace {

// A sign one unit wide at the origin, and a player whose two colliders sit 1.5 apart so that at
// some places only one of them is in the sign's area.
class SignScriptTest : public test::PlaySceneTest {
protected:
    GameObject* message = nullptr;
    GameObject* player = nullptr;

    void SetUp() override {
        PlaySceneTest::SetUp();
        World::BuildScope build(world);
        GameObject& sign = world.createObject("Sign");
        sign.setTag("Sign");
        sign.addComponent<BoxCollider2D>().isTrigger = true;
        message = &sign.createChild("Message");
        sign.addComponent<SignScript>().message = message;

        player = &body("Player", {10.0f, 0.0f});
        player->addComponent<BoxCollider2D>().offset = {1.5f, 0.0f};
    }

    GameObject& body(const char* tag, Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject(tag);
        o.setTag(tag);
        o.setLayer(kPlayerLayer);
        o.transform().setPosition(at);
        RigidbodySettings s;
        s.gravityScale = 0.0f;
        o.addComponent<Rigidbody2D>(s);
        o.addComponent<BoxCollider2D>();
        return o;
    }
    bool shown(GameObject& who, float x) {
        who.transform().setPosition({x, 0.0f});
        frames(1);
        return message->activeSelf();
    }
};

TEST_F(SignScriptTest, ShowsTheMessageExactlyWhileThePlayerIsInside) {
    frames(1);
    EXPECT_FALSE(message->activeSelf());
    EXPECT_TRUE(shown(*player, 0.0f));    // the first collider in
    EXPECT_TRUE(shown(*player, -0.75f));  // both in
    EXPECT_TRUE(shown(*player, -1.5f));   // the first left, the second still in
    EXPECT_FALSE(shown(*player, -10.0f)); // both out
    EXPECT_TRUE(shown(*player, 0.0f));    // and again
    EXPECT_FALSE(shown(*player, 10.0f));
}

TEST_F(SignScriptTest, OthersDoNotShowIt) {
    GameObject& enemy = body("Enemy", {-10.0f, 0.0f});
    frames(1);
    EXPECT_FALSE(shown(enemy, 0.0f));
    EXPECT_TRUE(shown(*player, 0.0f));
    EXPECT_TRUE(shown(enemy, -10.0f)); // an other leaving does not hide it either
}

} // namespace
} // namespace sky
