/*
 * Reads a sheet's source line by line into its palette, settings and finished frames. readAll
 * sends each top-level line to map, frame or setting, and the first two go on to consume lines
 * themselves up to their 'end'. All of them share one cursor, made of source_, line_ and started_,
 * which include swaps out while it reads another file through readAll. Settings apply to the
 * frames after them, and named pictures must be defined before a frame pastes them.
 */
#include "tools/make_art/sheet_reader.hpp"

#include "platform/decimal_number.hpp"
#include "tools/make_art/art_error.hpp"
#include "tools/make_art/statement.hpp"

#include <algorithm>

namespace sky {
namespace {

// Strips spaces and tabs only; a blank line comes back empty.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

Vec2 readPivot(const Statement& statement, const std::string& text) {
    const std::size_t comma = text.find(',');
    const std::string_view both = text;
    // Without a comma this takes the whole text as x, and y stays empty, so a single number such
    // as 0.5 is refused below.
    const auto x = decimalNumber<float>(both.substr(0, comma));
    const auto y =
        comma == std::string::npos ? std::nullopt : decimalNumber<float>(both.substr(comma + 1));
    if (!x || !y) {
        statement.fail("pivot is x,y, got '" + text + "'");
    }
    return {*x, *y};
}

} // namespace

SheetReader::SheetReader(const std::filesystem::path& file)
    : folder_(file.parent_path()), source_(SourceText::read(file)) {
    sheet_.name = file.stem().string();
}

Sheet SheetReader::read(const std::filesystem::path& file) {
    SheetReader reader(file);
    reader.readAll();
    if (reader.sheet_.frames.empty()) {
        throw ArtError(reader.source_.name() + ": the sheet has no frames");
    }
    // Runs once everything is read, since a later frame may still paste a piece. An empty where
    // marks finished frames and shared pieces, which need not be pasted.
    for (const auto& [name, picture] : reader.pictures_) {
        if (!picture.where.empty() && !picture.pasted) {
            throw ArtError(picture.where + ": '" + name + "' is never pasted");
        }
    }
    // A member of a local object is not moved by itself on return; without std::move all frames
    // would be copied.
    return std::move(reader.sheet_);
}

// Moves to the next line that holds something, skipping blank lines and those starting with '#'.
// Rows of keys are read through here as well, so a row cannot begin with '#'.
bool SheetReader::nextLine() {
    const auto& lines = source_.lines();
    line_ = started_ ? line_ + 1 : 0;
    started_ = true;
    for (; line_ < lines.size(); ++line_) {
        const std::string text = trimmed(lines[line_]);
        if (!text.empty() && text.front() != '#') {
            return true;
        }
    }
    return false;
}

Statement SheetReader::current() {
    // Lines are stored from 0 but reported from 1.
    return Statement(source_.name(), static_cast<int>(line_ + 1), source_.lines()[line_]);
}

void SheetReader::readAll() {
    while (nextLine()) {
        Statement statement = current();
        // Only top-level words arrive here, because map and frame have already consumed their
        // bodies, including 'end'.
        const std::string& word = statement.word(0);
        if (word == "map") {
            map(statement);
        } else if (word == "frame" || word == "compose") {
            frame(statement);
        } else {
            setting(statement);
        }
        statement.finish();
    }
}

void SheetReader::needPalette(const Statement& statement) const {
    if (!havePalette_) {
        statement.fail("name the palette first (palette NAME)");
    }
}

void SheetReader::setting(Statement& statement) {
    const std::string& word = statement.word(0);
    if (word == "palette") {
        // Passing the statement's own count as the upper limit allows any number of palettes, but
        // at least one.
        statement.expectCount(2, statement.count());
        for (std::size_t i = 1; i < statement.count(); ++i) {
            const Palette more = Palette::load(besides(statement, i, ".palette"));
            sheet_.palette.merge(more, statement.where());
        }
        havePalette_ = true;
    } else if (word == "include") {
        include(statement);
    } else if (word == "size") {
        statement.expectCount(3, 3);
        // Serves as the default for later frames that give no size of their own; frames already
        // drawn keep theirs.
        frameWidth_ = statement.integer(1);
        frameHeight_ = statement.integer(2);
    } else if (word == "pivot") {
        statement.expectCount(3, 3);
        sheet_.pivot = {static_cast<float>(statement.number(1)),
                        static_cast<float>(statement.number(2))};
    } else if (word == "outline") {
        statement.expectCount(2, 2);
        needPalette(statement);
        // An empty value means no outline and replaces an earlier key for the frames that follow.
        outline_ = statement.word(1) == "none" ? std::nullopt
                                               : std::optional(statement.key(1, sheet_.palette));
    } else if (word == "extrude") {
        statement.expectCount(1, 1);
        sheet_.extrude = true;
    } else {
        statement.fail("'" + word + "' is not a sheet setting, map or frame");
    }
}

// Maps and pieces from an included file are shared, so a sheet need not use them all.
std::string SheetReader::ownPlace(const Statement& statement) const {
    // An empty place exempts a picture from the check in read that every piece is pasted.
    return including_.empty() ? statement.where() : std::string();
}

std::filesystem::path SheetReader::besides(const Statement& statement, std::size_t index,
                                           const std::string& extension) const {
    // folder_ stays that of the sheet itself, so names inside an included file are also looked up
    // beside the sheet.
    const std::filesystem::path file = folder_ / (statement.word(index) + extension);
    if (!std::filesystem::is_regular_file(file)) {
        statement.fail("there is no " + file.filename().string() + " beside this sheet");
    }
    return file;
}

// include NAME...: reads NAME.maps as if its lines were written here, so sheets can share maps.
void SheetReader::include(const Statement& statement) {
    statement.expectCount(2, statement.count());
    for (std::size_t i = 1; i < statement.count(); ++i) {
        const std::string& name = statement.word(i);
        // including_ holds the files being read right now, so this catches loops through other
        // files too, such as a including b including a. Names are removed once read, so including
        // a file again later is not taken for a loop.
        if (std::find(including_.begin(), including_.end(), name) != including_.end()) {
            statement.fail("'" + name + "' includes itself");
        }
        // Sets the current source and line aside, as readAll works on the same members. Palette,
        // settings and pictures are not set aside, so what the included file defines stays in
        // force afterwards.
        SourceText outer = std::move(source_);
        const std::size_t outerLine = line_;
        source_ = SourceText::read(besides(statement, i, ".maps"));
        // Makes nextLine begin at the included file's first line.
        started_ = false;
        including_.push_back(name);
        readAll();
        including_.pop_back();
        source_ = std::move(outer);
        line_ = outerLine;
        // With the old line back in place, nextLine carries on with the line after the include.
        started_ = true;
    }
}

// Collects rows up to 'end' and checks them as they come, so an error names the row's own line.
// The canvas is made afterwards, when width and height are known. The opening statement is used
// only for errors about the block as a whole.
KeyCanvas SheetReader::rows(const Statement& opening) {
    std::vector<std::string> rows;
    while (true) {
        if (!nextLine()) {
            opening.fail("'" + opening.word(0) + "' has no 'end'");
        }
        std::string row = trimmed(source_.lines()[line_]);
        if (row == "end") {
            break;
        }
        const std::string where = source_.where(static_cast<int>(line_ + 1));
        // The first row sets the width for the rest.
        if (!rows.empty() && row.size() != rows.front().size()) {
            throw ArtError(where + ": this row is " + std::to_string(row.size()) +
                           " pixels wide, the rows above are " +
                           std::to_string(rows.front().size()));
        }
        for (std::size_t column = 0; column < row.size(); ++column) {
            const char key = row[column];
            // Keys are checked against the palette as merged so far, so a palette named further
            // down does not help.
            if (key != Palette::kClear && !sheet_.palette.has(key)) {
                throw ArtError(where + ": column " + std::to_string(column + 1) + ": '" +
                               std::string(1, key) + "' is not a key of the palette");
            }
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        opening.fail("'" + opening.word(0) + "' has no rows");
    }
    KeyCanvas picture(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            picture.set(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
        }
    }
    return picture;
}

// map NAME, then rows of keys, then end.
void SheetReader::map(Statement& statement) {
    statement.expectCount(2, 2);
    needPalette(statement);
    const std::string name = statement.word(1);
    // Maps, frames and composed pieces share one set of names. Checking before the rows are read
    // reports the clash at the opening line.
    if (pictures_.contains(name)) {
        statement.fail("a map or frame named '" + name + "' is already above");
    }
    pictures_.emplace(name, FramePainter::Picture{rows(statement), ownPlace(statement)});
}

// frame NAME [W H] [pivot=x,y] [outline=K|none] [wrap=x], then drawing commands, then end.
// "compose" draws the same way but only makes a piece for later frames to paste.
void SheetReader::frame(Statement& statement) {
    const bool piece = statement.word(0) == "compose";
    statement.expectCount(2, 4);
    needPalette(statement);
    const std::string name = statement.word(1);
    if (pictures_.contains(name)) {
        statement.fail("a map or frame named '" + name + "' is already above");
    }
    const int width = statement.count() == 4 ? statement.integer(2) : frameWidth_;
    const int height = statement.count() == 4 ? statement.integer(3) : frameHeight_;
    // A count of 3 means a width was given without a height, which expectCount above lets through.
    if (statement.count() == 3 || width <= 0 || height <= 0) {
        statement.fail("a frame needs a width and height above 0 (here or from 'size W H')");
    }
    const Vec2 pivot = statement.hasOption("pivot")
                           ? readPivot(statement, statement.textOption("pivot", ""))
                           : sheet_.pivot;
    // Starts from the sheet's setting; the frame's own option can replace the key or, with none,
    // switch the outline off.
    std::optional<char> outline = outline_;
    if (statement.hasOption("outline")) {
        const std::string text = statement.textOption("outline", "");
        outline = text == "none" ? std::nullopt
                                 : std::optional(statement.toKey(text, "outline", sheet_.palette));
    }
    const std::string wrap = statement.textOption("wrap", "none");
    if (wrap != "none" && wrap != "x") {
        statement.fail("wrap is x or none, got '" + wrap + "'");
    }
    statement.finish();

    KeyCanvas art(width, height, wrap == "x");
    // The painter is given the pictures defined so far; this frame is added only after it is
    // drawn, so it cannot paste itself.
    FramePainter painter(art, sheet_.palette, pictures_);
    while (true) {
        if (!nextLine()) {
            statement.fail("frame '" + name + "' has no 'end'");
        }
        Statement command = current();
        if (command.word(0) == "end") {
            command.expectCount(1, 1);
            break;
        }
        // Handled here and not by the painter, because its body has to be read from the source
        // through the shared cursor.
        if (command.word(0) == "rows") {
            command.expectCount(3, 3);
            const KeyCanvas picture = rows(command);
            painter.place(command, picture, command.integer(1), command.integer(2));
        } else {
            painter.run(command);
        }
    }
    if (art.empty()) {
        statement.fail("'" + name + "' draws nothing");
    }
    // Stores a copy before the outline is drawn, so pasting a frame brings its bare art along.
    // Only composed pieces get a place, as a frame is output in its own right.
    pictures_.emplace(name, FramePainter::Picture{art, piece ? ownPlace(statement) : ""});
    if (piece) {
        return;
    }
    if (outline) {
        // Pieces have returned by now, so only real frames are checked for room.
        checkRoom(statement, art, *outline);
        art.outline(*outline);
    }
    sheet_.frames.push_back({name, std::move(art), pivot});
}

// An outline needs a clear pixel beyond the art on every side; art that touches the edge would
// lose its outline there without a word.
void SheetReader::checkRoom(const Statement& opening, const KeyCanvas& art, char outline) const {
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            // The top and bottom rows always count as edges, the side columns only when the art
            // does not wrap, since there the outline carries on across the seam. In a 16 by 16
            // frame these are rows and columns 0 and 15.
            const bool edge = y == 0 || y == art.height() - 1 ||
                              (!art.wraps() && (x == 0 || x == art.width() - 1));
            // Pixels already in the outline's key may touch the edge.
            if (edge && !art.clear(x, y) && art.at(x, y) != outline) {
                opening.fail("frame '" + opening.word(1) + "': the art touches the edge at " +
                             std::to_string(x) + "," + std::to_string(y) +
                             ", leaving no room for its outline");
            }
        }
    }
}

} // namespace sky
