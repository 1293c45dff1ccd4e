/*
 * Carries a message between scenes on a tagged object that survives the load; the receiver finds
 * it by tag, copies it out and destroys the object.
 */
#include "menu/menu_note.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

#include <utility>

namespace sky {
namespace {

constexpr const char* kNoteTag = "Menu note";

} // namespace

void leaveMenuNote(World& world, MenuNote::Kind kind, std::string message) {
    GameObject& o = world.createObject(kNoteTag);
    o.setTag(kNoteTag);
    auto& note = o.addComponent<MenuNote>();
    note.kind = kind;
    note.message = std::move(message);
    world.keepAcrossLoads(o);
}

std::optional<MenuNoteText> takeMenuNote(World& world) {
    auto* note = world.findComponentWithTag<MenuNote>(kNoteTag);
    if (!note) {
        return std::nullopt;
    }
    // Copied before the destroy, since the message lives in the component being removed.
    MenuNoteText text{note->kind, note->message};
    world.destroy(note->gameObject());
    return text;
}

} // namespace sky
