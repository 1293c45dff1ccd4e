#!/usr/bin/env python3
"""Turns ASCII level layouts into the Tiled maps the game reads.

    python3 tools/levels/make_levels.py                  # every tools/levels/*.txt
    python3 tools/levels/make_levels.py level-1.txt      # one of them, or a layout anywhere
    python3 tools/levels/make_levels.py --out DIR --draft my-level.txt

Each layout becomes <name>.tmj in assets/levels/ (or --out). Before writing, the layout is walked
the way the player moves (see docs/levels.md): a layout with a dead end, an unreachable pick-up or
end, or a jump beyond the player's reach is refused with its file and line, and nothing is
written. A level needs three flames and three chests; --draft makes that a warning.

A header line `legend X: Class setting=value ...` places the prefab Class at every X of the rows,
with those settings (`name=` names the object, `@name` refers to one). `w=` and `h=`, in tiles,
make it a rectangle with X on its bottom left cell, as a route hint needs:

    legend j: RouteHint action=jump w=2 h=3

The walk takes a legend's cells for air, so a hint may stand on the player's way.

The tileset and the prefabs with their settings come from tools/tiled/, which the game makes from
its own prefab registry, so a layout can only place what the game plays.
"""

import argparse
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree
from collections import deque, namedtuple

HERE = pathlib.Path(__file__).resolve().parent
LEVELS = HERE.parent.parent / "assets" / "levels"
TILED = HERE.parent / "tiled"
TILE_PIXELS = 16


def read_tileset():
    """The tileset every generated map embeds: local id, class, frame of the map's sheet."""
    root = ElementTree.parse(TILED / "tiles_stage1.tsx").getroot()
    return [(int(tile.get("id")), tile.get("type"), tile.find("properties/property").get("value"))
            for tile in root.findall("tile")]


def read_prefabs():
    """Every class a map may place, with its settings' types: name -> {setting: type}."""
    root = ElementTree.parse(TILED / "objecttypes.xml").getroot()
    return {kind.get("name"): {p.get("name"): p.get("type") for p in kind.findall("property")}
            for kind in root.findall("objecttype")}


TILES = read_tileset()
TILE_ID = {frame: tile_id for tile_id, _, frame in TILES}
PREFABS = read_prefabs()

GROUND, PLATFORM, SPIKES, AIR = "#", "=", "^", "."
# Point objects by their character; digits are signs, whose words the header gives.
PICKUPS = {"b": "Bronze", "s": "Silver", "r": "RedGem", "g": "GreenGem", "u": "BlueGem",
           "f": "Flame", "l": "Life", "p": "GroundPotion", "c": "Chest"}
# What the player breaks or fights on the way: no floor, no wall, nothing to reach.
OBSTACLES = {"x": "Box", "o": "Barrel", "w": "Slime", "W": "Goblin"}
# Decorations drop from the middle of their cell to the floor; the pump stands on it.
DECORATIONS = {"d": "bush", "m": "mushrooms", "k": "flowers", "q": "rock"}
PUMP = "J"
CHESTS_PER_LEVEL = 3
START, END = "P", "E"
# The end gate's area, in tiles, with the E on its bottom left cell.
END_WIDTH, END_HEIGHT = 2, 3
FLAMES_PER_LEVEL = 3

# How far a double jump takes the player, in whole tiles, kept inside what the game allows with a
# margin (it rises about 5.5 units and clears 7-tile gaps): rows risen, from -> columns across
# (-99 standing for any drop).
DOUBLE_REACH = {-99: 6, 0: 6, 1: 5, 2: 5, 3: 3, 4: 3}
# Rows of free space a jump needs above the higher floor for the player's body on the way.
ARC_ROOM = 2
# A pick-up is taken by touch when it hangs at most this many rows above a floor the player reaches,
# or on the way of a jump.
PICKUP_REACH = 3


class LayoutError(Exception):
    pass


# A header line `legend X: Class setting=value ...` places Class at each X, with those settings;
# `w=` and `h=` (in tiles) make it a rectangle with X on its bottom left cell.
LEGEND = re.compile(r"legend (\S)$")
SIZE = ("w", "h")
Placed = namedtuple("Placed", "kind name properties size")
RESERVED = set("#=^.PE123456789") | set(PICKUPS) | set(OBSTACLES) | set(DECORATIONS) | {PUMP}


def typed(value, kind, where):
    """A legend's setting as the map writes it, in the type the prefab declares."""
    try:
        if kind == "bool" and value in ("true", "false"):
            return value == "true"
        if kind == "int":
            return int(value)
        if kind == "float":
            return float(value)
        if kind == "string":
            return value
        if kind == "object" and value.startswith("@"):
            return value
    except ValueError:
        pass
    raise LayoutError(f"{where}: '{value}' is no {kind}" +
                      (" (an object is named as @name)" if kind == "object" else ""))


def tiles(value, where):
    """A rectangle's side, in tiles."""
    try:
        number = float(value)
    except ValueError:
        number = 0
    if not number > 0:
        raise LayoutError(f"{where}: '{value}' is no size in tiles (a number above 0)")
    return number


def read_legend(name, header):
    """Characters the header gives a class of their own: char -> Placed."""
    legend = {}
    for key, value in header.items():
        match = LEGEND.match(key)
        if not match:
            continue
        char, where = match.group(1), f"{name}: {key}"
        if char in RESERVED:
            raise LayoutError(f"{where}: '{char}' already stands for something else")
        words = value.split()
        if not words or words[0] not in PREFABS or words[0] == "PlayerStart":
            raise LayoutError(f"{where}: expected a prefab's class, one of "
                              f"{', '.join(sorted(k for k in PREFABS if k != 'PlayerStart'))}")
        kind, object_name, properties, size = words[0], "", [], {}
        for word in words[1:]:
            setting, sep, text = word.partition("=")
            if not sep:
                raise LayoutError(f"{where}: expected setting=value, got '{word}'")
            if setting == "name":
                object_name = text
                continue
            if setting in SIZE:
                size[setting] = tiles(text, where)
                continue
            declared = PREFABS[kind]
            if setting not in declared:
                raise LayoutError(f"{where}: {kind} has no setting '{setting}' (it has "
                                  f"{', '.join(declared) or 'none'})")
            properties.append({"name": setting, "type": declared[setting],
                               "value": typed(text, declared[setting], where)})
        if len(size) == 1:
            raise LayoutError(f"{where}: a rectangle needs both w= and h=")
        rectangle = (size["w"], size["h"]) if size else None
        legend[char] = Placed(kind, object_name, properties, rectangle)
    return legend


def read_layout(path):
    header, rows, row_lines = {}, [], []
    in_rows = False
    for number, line in enumerate(path.read_text().splitlines(), start=1):
        if not in_rows:
            if line.strip() == "---":
                in_rows = True
            elif line.strip() and not line.startswith(";"):
                key, sep, value = line.partition(":")
                if not sep:
                    raise LayoutError(f"{path.name}:{number}: expected 'key: value' or '---'")
                header[key.strip()] = value.strip()
            continue
        rows.append(line.rstrip())
        row_lines.append(number)
    if not rows:
        raise LayoutError(f"{path.name}: no rows after '---'")
    width = len(rows[0])
    for row, number in zip(rows, row_lines):
        if len(row) != width:
            raise LayoutError(f"{path.name}:{number}: row is {len(row)} wide, the first {width}")
    return header, rows, row_lines


class Layout:
    def __init__(self, name, header, rows, row_lines):
        self.name = name
        self.header = header
        self.rows = rows
        self.row_lines = row_lines
        self.width = len(rows[0])
        self.height = len(rows)

    def where(self, column, row):
        return f"{self.name}:{self.row_lines[row]}: column {column}"

    def at(self, column, row):
        if 0 <= column < self.width and 0 <= row < self.height:
            return self.rows[row][column]
        return AIR

    def solid(self, column, row):
        return self.at(column, row) in (GROUND, PLATFORM)

    def blocked(self, column, row):
        return self.solid(column, row) or self.at(column, row) == SPIKES

    def standing(self, column, row):
        """Feet in this cell: free, with room for the body above and a floor below."""
        return (0 <= column < self.width and 0 <= row < self.height - 1
                and not self.blocked(column, row) and not self.blocked(column, row - 1)
                and self.solid(column, row + 1))

    def cells(self, wanted):
        """Left to right, the way the player meets them."""
        return [(c, r) for c in range(self.width) for r in range(self.height)
                if self.rows[r][c] in wanted]


def ground_frame(layout, column, row):
    def ground(c, r):
        # The map's sides and bottom continue the ground, so its edges show no seams.
        inside = 0 <= c < layout.width and r < layout.height
        return not inside or layout.at(c, r) == GROUND

    left, right = ground(column - 1, row), ground(column + 1, row)
    if not ground(column, row - 1):
        if left and not right:
            return "ground_top_right"
        if right and not left:
            return "ground_top_left"
        return "ground_top"
    return "ground_fill" if left and right else "wall"


def tile_data(layout):
    data = []
    for row in range(layout.height):
        for column in range(layout.width):
            c = layout.at(column, row)
            frame = {PLATFORM: "platform", SPIKES: "spikes"}.get(c)
            if c == GROUND:
                frame = ground_frame(layout, column, row)
            data.append(0 if frame is None else TILE_ID[frame] + 1)
    return data


def reach(table, rise):
    steps = [limit for least, limit in sorted(table.items()) if least <= rise]
    return steps[-1] if rise <= max(table) else None


def jump_clear(layout, c0, r0, c1, r1):
    top = min(r0, r1)
    low, high = sorted((c0, c1))
    for c in range(low, high + 1):
        # The body rises from the floor it leaves and comes down to the one it lands on.
        floor = max([r for end, r in ((c0, r0), (c1, r1)) if end == c], default=top)
        for r in range(top - ARC_ROOM, floor + 1):
            if layout.solid(c, r):
                return False
            if r < top and layout.at(c, r) == SPIKES:
                return False
    return True


def fall(layout, column, row):
    """Where the player lands stepping into (column, row), or None for a pit or spikes."""
    for r in range(row, layout.height):
        if layout.at(column, r) == SPIKES or layout.solid(column, r):
            return None
        if layout.standing(column, r):
            return (column, r)
    return None


def moves(layout, spot):
    c0, r0 = spot
    for step in (-1, 1):
        landing = fall(layout, c0 + step, r0)
        if landing:
            yield landing
    far = max(DOUBLE_REACH.values())
    for r1 in range(max(0, r0 - max(DOUBLE_REACH)), layout.height):
        for c1 in range(c0 - far, c0 + far + 1):
            if (c1, r1) == spot or not layout.standing(c1, r1):
                continue
            limit = reach(DOUBLE_REACH, r0 - r1)
            if limit is not None and abs(c1 - c0) <= limit and jump_clear(layout, c0, r0, c1, r1):
                yield (c1, r1)


def within_reach(layout, spot, targets):
    """The cells the player's body passes through from this spot: jumping on the spot, and the
    arcs of its jumps (over a gap or spikes, say)."""
    c0, r0 = spot
    cells = set()
    for d in range(PICKUP_REACH + 1):
        if layout.solid(c0, r0 - d):
            break
        cells.add((c0, r0 - d))
    for c1, r1 in targets:
        top = min(r0, r1)
        low, high = sorted((c0, c1))
        cells |= {(c, r) for c in range(low, high + 1) for r in range(top - ARC_ROOM, top + 1)}
    return cells


def door_links(layout, legend):
    """Doors carry the player to their partners: from a floor in a door's column, at the door's
    cell or just under it, to where the partner lets the player down."""
    doors, partners = {}, []
    for char, placed in legend.items():
        if placed.kind != "Portal":
            continue
        partner = next((p["value"][1:] for p in placed.properties if p["name"] == "partner"),
                       None)
        for cell in layout.cells(char):
            if placed.name:
                doors.setdefault(placed.name, []).append(cell)
            if partner:
                partners.append((cell, partner))
    links = {}
    for (c, r), partner in partners:
        # A partner named by no door, or by several, is refused when the map is written.
        target = doors.get(partner, [])
        landing = fall(layout, *target[0]) if len(target) == 1 else None
        for spot in ((c, r), (c, r + 1)):
            if landing and layout.standing(*spot):
                links.setdefault(spot, set()).add(landing)
    return links


def count_rule(layout, legend):
    """The level's three flames and three chests, however they are placed."""
    problems = []
    for wanted, char, count in (("Flame", "f", FLAMES_PER_LEVEL), ("Chest", "c", CHESTS_PER_LEVEL)):
        chars = char + "".join(k for k, placed in legend.items() if placed.kind == wanted)
        found = len(layout.cells(chars))
        if found != count:
            problems.append(f"{layout.name}: {found} {wanted.lower()}s, expected {count}")
    return problems


def check(layout, legend=None):
    """The player can reach the end from the start and from everywhere the start leads to."""
    problems = []
    legend = legend or {}
    starts, ends = layout.cells(START), layout.cells(END)
    if len(starts) != 1 or len(ends) != 1:
        problems.append(f"{layout.name}: needs one {START} and one {END}")
        return problems
    start = starts[0]
    if not layout.standing(*start):
        problems.append(f"{layout.where(*start)}: the start is not on a floor")
        return problems
    end_column, end_row = ends[0]
    if end_column <= start[0]:
        problems.append(f"{layout.where(end_column, end_row)}: the end is left of the start")

    links = door_links(layout, legend)
    graph, jumps, seen, queue = {}, {}, {start}, deque([start])
    while queue:
        spot = queue.popleft()
        jumps[spot] = set(moves(layout, spot))
        graph[spot] = jumps[spot] | links.get(spot, set())
        for nxt in graph[spot] - seen:
            seen.add(nxt)
            queue.append(nxt)
    goal = {(c, end_row) for c in range(end_column, end_column + END_WIDTH)} & seen
    if not goal:
        furthest = max(seen)
        problems.append(f"{layout.where(end_column, end_row)}: the end cannot be reached: the path "
                        f"breaks after column {furthest[0]} (the furthest the player gets, at "
                        f"{layout.where(*furthest)})")
        return problems

    back = {spot: set() for spot in graph}
    for spot, targets in graph.items():
        for t in targets:
            back.setdefault(t, set()).add(spot)
    finishing, queue = set(goal), deque(goal)
    while queue:
        for before in back.get(queue.popleft(), ()):
            if before not in finishing:
                finishing.add(before)
                queue.append(before)
    stuck = sorted(seen - finishing)
    if stuck:
        problems.append(f"{layout.where(*stuck[0])}: a dead end: the end cannot be reached from here")

    touched = set()
    for spot in seen:
        touched |= within_reach(layout, spot, jumps[spot])
    reachable = "".join(PICKUPS) + "123456789" + "".join(
        k for k, placed in legend.items() if placed.kind in PICKUPS.values())
    for c, r in layout.cells(reachable):
        if (c, r) not in touched:
            problems.append(f"{layout.where(c, r)}: {layout.at(c, r)} is out of the player's reach")
    return problems


def pixels(tiles):
    value = tiles * TILE_PIXELS
    return int(value) if float(value).is_integer() else value


def objects(layout, legend=None):
    def shape(kind, name, x, y, width=0, height=0, properties=()):
        return {"id": 0, "name": name, "type": kind, "x": pixels(x), "y": pixels(y),
                "width": pixels(width), "height": pixels(height), "rotation": 0,
                "visible": True, "properties": list(properties)}

    def point(kind, c, r, name="", properties=()):
        # Most things sit in the middle of their cell; the start and the pump at its floor.
        feet = kind in ("PlayerStart", "Pump")
        placed = shape(kind, name, c + 0.5, r + 1 if feet else r + 0.5, properties=properties)
        placed["point"] = True
        return placed

    placed = []
    for c, r in layout.cells(START):
        placed.append(point("PlayerStart", c, r))
    for c, r in layout.cells(END):
        placed.append(shape("EndGame", "end", c, r + 1 - END_HEIGHT, END_WIDTH, END_HEIGHT))
    for c, r in layout.cells("123456789"):
        key = f"sign {layout.at(c, r)}"
        if key not in layout.header:
            raise LayoutError(f"{layout.where(c, r)}: no '{key}:' line in the header")
        placed.append(point("Sign", c, r, f"sign {layout.at(c, r)}",
                            [{"name": "message", "type": "string",
                              "value": layout.header[key]}]))
    for c, r in layout.cells("".join(PICKUPS)):
        placed.append(point(PICKUPS[layout.at(c, r)], c, r))
    for c, r in layout.cells("".join(OBSTACLES)):
        placed.append(point(OBSTACLES[layout.at(c, r)], c, r))
    for c, r in layout.cells("".join(DECORATIONS)):
        placed.append(point("Decoration", c, r, properties=[
            {"name": "look", "type": "string", "value": DECORATIONS[layout.at(c, r)]}]))
    for c, r in layout.cells(PUMP):
        placed.append(point("Pump", c, r))
    for char, (kind, object_name, properties, size) in (legend or {}).items():
        for c, r in layout.cells(char):
            settings = [dict(p) for p in properties]
            if size:
                width, height = size
                placed.append(shape(kind, object_name, c, r + 1 - height, width, height, settings))
            else:
                placed.append(point(kind, c, r, object_name, settings))
    for number, o in enumerate(placed, start=1):
        o["id"] = number
    # A reference names another placed object by its name: @west is the object named west.
    ids = {}
    for o in placed:
        if o["name"]:
            ids.setdefault(o["name"], []).append(o["id"])
    for o in placed:
        for p in o["properties"]:
            if p["type"] == "object":
                target = ids.get(p["value"][1:], [])
                if len(target) != 1:
                    raise LayoutError(f"{layout.name}: {o['type']} '{o['name']}': {p['name']}: "
                                      f"{len(target)} objects are named {p['value'][1:]}, "
                                      "expected one")
                p["value"] = target[0]
    return placed


def tiled_map(layout, legend=None):
    sheet = layout.header.get("tiles")
    if not sheet:
        raise LayoutError(f"{layout.name}: the header needs 'tiles: <sheet>'")
    placed = objects(layout, legend)
    tileset = {
        "firstgid": 1, "name": sheet, "tilewidth": TILE_PIXELS, "tileheight": TILE_PIXELS,
        "tilecount": len(TILES), "columns": 0, "margin": 0, "spacing": 0,
        "grid": {"orientation": "orthogonal", "width": 1, "height": 1},
        "tiles": [{"id": tile_id, "type": kind,
                   "properties": [{"name": "frame", "type": "string", "value": frame}]}
                  for tile_id, kind, frame in TILES],
    }
    return {
        "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
        "width": layout.width, "height": layout.height,
        "tilewidth": TILE_PIXELS, "tileheight": TILE_PIXELS,
        "nextlayerid": 3, "nextobjectid": len(placed) + 1,
        "properties": [{"name": "tiles", "type": "string", "value": sheet}],
        "tilesets": [tileset],
        "layers": [
            {"id": 1, "name": "ground", "type": "tilelayer", "x": 0, "y": 0,
             "width": layout.width, "height": layout.height, "opacity": 1, "visible": True,
             "data": "DATA"},
            {"id": 2, "name": "objects", "type": "objectgroup", "draworder": "topdown",
             "x": 0, "y": 0, "opacity": 1, "visible": True, "objects": placed},
        ],
    }


def write_map(layout, path, legend=None):
    text = json.dumps(tiled_map(layout, legend), indent=1)
    data = tile_data(layout)
    rows = [",".join(str(v) for v in data[r * layout.width:(r + 1) * layout.width])
            for r in range(layout.height)]
    # One map row per line keeps the file readable and its diffs small.
    text = text.replace('"DATA"', "[\n" + ",\n".join(rows) + "]")
    path.write_text(text + "\n")


def source_path(argument):
    """A layout given by its name in this folder, or by a path anywhere."""
    path = pathlib.Path(argument)
    return path if path.exists() or path.parent != pathlib.Path(".") else HERE / argument


def main(arguments):
    parser = argparse.ArgumentParser(description="Turn ASCII level layouts into Tiled maps.")
    parser.add_argument("layouts", nargs="*", help="layout files (default: tools/levels/*.txt)")
    parser.add_argument("--out", type=pathlib.Path, default=LEVELS,
                        help="the folder the maps go to (default: assets/levels)")
    parser.add_argument("--draft", action="store_true",
                        help="warn instead of refusing a level without three flames and chests")
    options = parser.parse_args(arguments)
    sources = [source_path(a) for a in options.layouts] or sorted(HERE.glob("*.txt"))
    options.out.mkdir(parents=True, exist_ok=True)
    failed = False
    for source in sources:
        try:
            layout = Layout(source.name, *read_layout(source))
            legend = read_legend(source.name, layout.header)
            counts = count_rule(layout, legend)
            problems = check(layout, legend) + ([] if options.draft else counts)
            if problems:
                raise LayoutError("\n".join(problems))
            for warning in counts:
                print(f"{warning} (a draft)", file=sys.stderr)
            target = options.out / (source.stem + ".tmj")
            write_map(layout, target, legend)
            print(f"{source.name} -> {target} ({layout.width} x {layout.height})")
        except (LayoutError, OSError) as e:
            print(e, file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
