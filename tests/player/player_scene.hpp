#pragma once

#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/image.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "player/player_coin.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"
#include "player/player_potion.hpp"
#include "support/play_scene.hpp"
#include "support/test_player.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sky::test {

// The player as the game scene builds it (hearts, potion icons, coin counter and its shadow),
// standing on a floor, and the things it can touch.
class PlayerSceneTest : public PlaySceneTest {
public:
    struct PlayerParts {
        GameObject* object = nullptr;
        PlayerMovement* movement = nullptr;
        PlayerHealth* health = nullptr;
        PlayerPotion* potions = nullptr;
        PlayerCoin* coins = nullptr;
        Animator* anim = nullptr;
        std::vector<Image*> hearts;
        std::vector<Image*> icons;
        GameObject* extraPotion = nullptr;
        Text* coinText = nullptr;
        Text* coinShadow = nullptr;
    };
    // The player at the origin with its slots and counters, built as a scene does.
    static PlayerParts buildPlayer(World& w);

protected:
    // A colour no component paints, so a slot still showing it was never touched.
    static constexpr Color kEditorColour{0.8f, 0.6f, 0.4f, 1.0f};
    static constexpr Color kFull{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color kSpent{1.0f, 1.0f, 1.0f, 0.4f};
    static constexpr int kSlots = 4;
    static constexpr Vec2 kBoxSize{0.8f, 1.0f};
    static constexpr Vec2 kBoxOffset{0.0f, 0.5f}; // the object sits at the player's feet
    static constexpr Vec2 kBodyCentre{0.0f, 0.5f};
    static constexpr int kSettleFrames = 5;

    PlayerParts player;

    // The player at the origin on a wide floor, started and settled.
    void addPlayer() {
        addFloor(-20.0f, 20.0f);
        player = buildPlayer(world);
        frames(kSettleFrames);
    }

    // Something the player meets: a box of this tag and layer over the player's body.
    GameObject& addTouching(const std::string& tag, int layer, bool trigger = true,
                            Vec2 at = kBodyCentre) {
        World::BuildScope build(world);
        GameObject& o = world.createObject(tag);
        o.setTag(tag);
        o.setLayer(layer);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider2D>();
        box.size = {0.5f, 0.5f};
        box.isTrigger = trigger;
        return o;
    }

    // Removed objects are freed at the end of their frame: ask by id.
    bool present(const GameObject& o) const { return world.object(o.id()) != nullptr; }
    bool present(GameObject::Id id) const { return world.object(id) != nullptr; }

    // The clip the cue player's source holds while it is playing; none when silent.
    static ClipId playing(const Component& cuePlayer) {
        const AudioSource& source = sourceOf(cuePlayer);
        return source.isPlaying() ? source.clip : ClipId{};
    }

    static std::vector<Color> colours(const std::vector<Image*>& images) {
        std::vector<Color> found;
        for (const Image* i : images) {
            found.push_back(i->color);
        }
        return found;
    }

    // Four slot images; the fourth on an object that stays inactive until its perk.
    static std::vector<Image*> slotRow(World& w, const std::string& name) {
        std::vector<Image*> images;
        for (int i = 0; i < kSlots; ++i) {
            GameObject& o = w.createObject(name + " " + std::to_string(i));
            images.push_back(&o.addComponent<Image>());
            images.back()->color = kEditorColour;
        }
        images.back()->gameObject().setActive(false);
        return images;
    }
};

inline PlayerSceneTest::PlayerParts PlayerSceneTest::buildPlayer(World& w) {
    World::BuildScope build(w);
    PlayerParts p;
    p.hearts = slotRow(w, "Heart");
    p.icons = slotRow(w, "Potion icon");
    p.extraPotion = &p.icons.back()->gameObject();
    p.coinText = &w.createObject("Coin counter").addComponent<Text>();
    p.coinShadow = &w.createObject("Coin counter shadow").addComponent<Text>();

    GameObject& o = playerObject(w);
    p.anim = o.getComponent<Animator>();
    p.movement = &o.addComponent<PlayerMovement>();
    p.movement->ground = 1u << kGroundLayer;
    p.movement->raycastLength = 0.2f;
    p.health = &o.addComponent<PlayerHealth>();
    p.health->Heart = p.hearts;
    p.potions = &o.addComponent<PlayerPotion>();
    p.potions->potion = p.icons;
    p.potions->extraPotion = p.extraPotion;
    p.coins = &o.addComponent<PlayerCoin>();
    p.coins->coinText = p.coinText;
    p.coins->coinShadow = p.coinShadow;
    p.object = &o;
    return p;
}

} // namespace sky::test
