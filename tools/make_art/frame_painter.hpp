#pragma once

#include "tools/make_art/key_canvas.hpp"
#include "tools/make_art/scene_painter.hpp"

#include <map>
#include <string>

namespace sky {

class Palette;
class Statement;

// Runs the drawing commands of one frame onto its canvas: pasting maps and earlier frames,
// filled shapes, dithered gradients and textures, and the scenery commands.
class FramePainter {
public:
    // What a frame may paste: the maps, pieces and frames above it. A sheet's own maps and pieces
    // must each be pasted somewhere, so none lingers after the frames stop using it.
    struct Picture {
        KeyCanvas art;
        std::string where; // "file:line" of its definition, for a sheet's own maps and pieces
        bool pasted = false;
    };
    using Pictures = std::map<std::string, Picture, std::less<>>;

    FramePainter(KeyCanvas& canvas, const Palette& palette, Pictures& pictures);

    // Fails on a command that is not a drawing command.
    void run(Statement& statement);
    // Draws `picture` at (x, y); outside a frame that does not wrap it is a fault.
    void place(const Statement& statement, const KeyCanvas& picture, int x, int y);

private:
    void paste(Statement& statement);
    void ringOver(const KeyCanvas& picture, int x, int y, char key);
    void fill(Statement& statement);
    void disc(Statement& statement);
    void line(Statement& statement);
    void swap(Statement& statement);
    void gradient(Statement& statement);
    void speckle(Statement& statement);
    void halo(Statement& statement);

    // The keys an "on=" option allows to be painted over; empty means any pixel.
    std::string onlyOn(Statement& statement) const;

    KeyCanvas& canvas_;
    const Palette& palette_;
    Pictures& pictures_;
    ScenePainter scenery_;
};

} // namespace sky
