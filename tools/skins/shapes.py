"""Small helpers for writing Inkshield object trees (see src/platform/assets.h):
flat vector shapes, objects and skeleton animation tracks."""


def rgba(hex_rgb, alpha=None):
    """'#RRGGBB' plus an optional alpha 0..1 → '#RRGGBB' or '#RRGGBBAA'."""
    if alpha is None:
        return hex_rgb
    return "%s%02X" % (hex_rgb, max(0, min(255, int(round(alpha * 255)))))


def r3(v):
    return round(v, 4)


def vec(v):
    return [r3(v[0]), r3(v[1])]


def shape(kind, size, color, order, offset=None, rotation=0.0, outline=None, outline_width=0.028, points=None,
          corner=None, layer="Character"):
    c = {"type": "SpriteRenderer", "shape": kind, "size": vec(size), "color": color, "sortingLayer": layer,
         "sortingOrder": order}
    if offset:
        c["offset"] = vec(offset)
    if rotation:
        c["rotation"] = r3(rotation)
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = outline_width
    if points:
        c["points"] = [vec(p) for p in points]
    if corner is not None:
        c["cornerRadius"] = r3(corner)
    return c


def node(name, pos=(0, 0), components=(), children=(), rotation=0.0, scale=None, **extra):
    o = {"name": name, "position": vec(pos)}
    if rotation:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = scale if isinstance(scale, (int, float)) else vec(scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


# --- animation tracks ---
# Values are relative to the bone's rest pose, as the runtime plays them:
# rotation adds degrees, position adds an offset, scale multiplies.

def rot(bone, keys, ease="inOutSine"):
    return {"bone": bone, "ease": ease, "rotation": [[r3(t), r3(v)] for t, v in keys]}


def move(bone, keys, ease="inOutSine"):
    return {"bone": bone, "ease": ease, "position": [[r3(t), vec(v)] for t, v in keys]}


def scale(bone, keys, ease="inOutSine"):
    return {"bone": bone, "ease": ease, "scale": [[r3(t), vec(v)] for t, v in keys]}


def hold(duration, value):
    """Keys that keep one value for the whole clip."""
    return [(0.0, value), (duration, value)]


def clip(duration, tracks, loop=True):
    return {"duration": r3(duration), "loop": loop, "tracks": tracks}
