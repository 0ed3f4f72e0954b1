"""Building blocks for interface layouts in Inkshield's scene assets.

Canvas units: 1080 x 1920, origin top-left, y down. Anchors and pivots are
fractions measured from the top-left of the parent rect.
"""

WHITE = "#FFFFFF"
INK = "#2B2D42"
SHADOW = "#00000033"
YELLOW = "#FFC93C"
YELLOW_DARK = "#E0A100"
GREEN = "#5BC236"
GREEN_DARK = "#3E9A1F"
BLUE = "#3A8DFF"
BLUE_DARK = "#2468C9"
RED = "#FF5A5F"
RED_DARK = "#D43A3F"
PANEL = "#FFF7E6"
PANEL_EDGE = "#F0C987"


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(color, shape="RoundedRect", radius=28, **kw):
    c = {"type": "Image", "color": color, "shape": shape, "cornerRadius": radius}
    c.update(kw)
    return c


def text(s, size=56, color=WHITE, bold=True, align="Center", outline=0.0, outline_color="#00000066", **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "bold": bold, "alignment": align}
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = outline_color
    c.update(kw)
    return c


def loc(term):
    """The component that shows a caption in the player's language: the label's own text is the
    English fallback, `term` names the phrase in assets/Localization/<Language>.json."""
    return {"type": "UILocalizedText", "Term": term}


def localized(s, term, size=56, **kw):
    """A caption label and its phrase: [Text, UILocalizedText]."""
    return [text(s, size, **kw), loc(term)]


def widget(name, rt, components=(), children=(), oid=None, active=True, tag=None):
    o = {"name": name, "components": [rt] + list(components)}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if children:
        o["children"] = list(children)
    return o


def on_click(target, component, method):
    return {"target": "@" + target, "component": component, "method": method}


def button(name, rt, color, dark, label=None, label_size=56, icon=None, handlers=(), oid=None, shape="RoundedRect",
           radius=40, active=True, content=()):
    """A chunky game button: a darker base under a coloured face, and a label, an icon or
    any other `content` widgets over the face."""
    size = rt["sizeDelta"]
    kids = [widget("Shade", rect((0.5, 0.5), (0, 10), size), [image(dark, shape, radius, raycastTarget=False)])]
    kids.append(widget("Face", rect((0.5, 0.5), (0, 0), size), [image(color, shape, radius, raycastTarget=False)]))
    if icon:
        kids.append(icon)
    kids.extend(content)
    if label is not None:
        kids.append(widget("Label", rect((0.5, 0.5), (0, -2), (size[0] - 20, size[1])),
                           [text(label, label_size, outline=3)]))
    comps = [image("#00000000", shape, radius), {"type": "Button", "onClick": list(handlers)}]
    return widget(name, rt, comps, kids, oid=oid, active=active)


def icon(path, size=84, color=WHITE, pos=(0, -2)):
    """A white icon picture (tools/art/make_ui_icons.py) centred in its parent, tinted by `color`."""
    return widget("Icon", rect((0.5, 0.5), pos, (size, size)),
                  [{"type": "Image", "color": color, "texturePath": path, "preserveAspect": True,
                    "raycastTarget": False}])


def close_button(name, target, component, method, pos=(-20, 20)):
    """The round red close button at the top right corner of a panel card."""
    return button(name, rect((1, 0), pos, (120, 120)), RED, RED_DARK, handlers=[on_click(target, component, method)],
                  shape="Circle", radius=60, content=[icon("UI/Icons/Close", 64)])


def ribbon(title, width=640, y=-40, face="#FF8A3D", shade="#C8541A", edge="#FFB37A", size=80, oid=None,
           components=()):
    """The orange title ribbon over the top edge of a panel card."""
    return widget("Ribbon", rect((0.5, 0), (0, y), (width, 140), pivot=(0.5, 0)), [], [
        widget("Shade", rect((0.5, 0.5), (0, 12), (width, 140)), [image(shade, "RoundedRect", 50, raycastTarget=False)]),
        widget("Face", rect((0.5, 0.5), (0, 0), (width, 140)),
               [image(face, "RoundedRect", 50, outlineWidth=8, outlineColor=edge, raycastTarget=False)]),
        widget("Title", rect((0.5, 0.5), (0, -4), (width - 40, 130)),
               [text(title, size, outline=5, outline_color="#9A3A00AA", bestFit=True)] + list(components), oid=oid),
    ])


def back_handler(target=None, component=None, method=None, settles=True):
    """What the back key or gesture does while this layer is the topmost open one: the
    handler's method, or nothing at all when there is none (a layer that must be answered).
    A layer that settles ignores the presses of a finger that was down when it opened or
    closed; a screen's own root, which comes with its scene, does not."""
    c = {"type": "UIPanel", "onBack": [on_click(target, component, method)] if target else []}
    if not settles:
        c["settles"] = False
    return c


def panel(name, oid, title, close, card_size=(960, 1500), card_pos=(0, 40), children=(), active=False,
          title_term=None, card_oid=None, back=None):
    """A panel over a screen: a dark backdrop that takes every tap, a cream card with an
    orange title ribbon (its caption the phrase `title_term`), a close button (`close` =
    (name, target, component, method); None for a panel closed by its own buttons) and
    `children` laid out on the card (top-left origin, card units). The back key does what
    the close button does, or `back` = (target, component, method)."""
    extra = [close_button(*close)] if close else []
    card = widget("Card", rect((0.5, 0.5), card_pos, card_size),
                  [image(PANEL, "RoundedRect", 70, outlineWidth=12, outlineColor=PANEL_EDGE, shadowOffset=[0, 18],
                         shadowColor="#0000004D", shadowSoftness=24)],
                  list(children) + [ribbon(title, components=[loc(title_term)] if title_term else ())] + extra,
                  oid=card_oid)
    back = back or (close[1:] if close else None)
    return widget(name, rect(stretch=True), [image("#1B1F3BB3", "Rect", 0), back_handler(*back)], [card], oid=oid,
                  active=active)


def backdrop():
    """The sunny sky behind the level and home screens: a sun, clouds and two hills (world sprites)."""
    return {"name": "Backdrop", "position": [0, 0], "children": [
        {"name": "Sun", "position": [-2.9, 5.2], "components": [
            {"type": "SpriteRenderer", "shape": "Circle", "size": [1.6, 1.6], "color": "#FFF1A8",
             "sortingLayer": "Background", "sortingOrder": 1}]},
    ] + [
        {"name": "Cloud", "position": [x, y], "components": [
            {"type": "SpriteRenderer", "shape": "Capsule", "size": [w, w * 0.36], "color": "#FFFFFFCC",
             "sortingLayer": "Background", "sortingOrder": 2}]}
        for x, y, w in [(2.4, 5.6, 2.4), (-1.2, 2.6, 1.8), (3.4, 0.8, 1.4), (-3.6, -0.6, 1.6)]
    ] + [
        {"name": "Hill", "position": [x, -6.2], "components": [
            {"type": "SpriteRenderer", "shape": "Ellipse", "size": [w, w * 0.7], "color": c,
             "sortingLayer": "Background", "sortingOrder": 3}]}
        for x, w, c in [(-3.2, 6.0, "#A8E08A"), (3.0, 7.0, "#96D676")]
    ]}


def camera(background="#BFE8FF"):
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 8.0, "backgroundColor": background}]}


def services():
    """The objects every scene places and the first copy of which lives on through scene
    changes: sound, adverts, the core manager, the menus' coin layer and the scene fade, and
    the scene's languages."""
    return [
        {"prefab": "Prefabs/AudioManager", "name": "AudioManager"},
        {"name": "AdsController", "components": [{"type": "AdsController"}]},
        {"name": "TolvaCoreManager", "components": [{"type": "TolvaCoreManager"}]},
        # The scene's list of languages (the localisation tables of assets/Localization).
        {"name": "Localization", "components": [{"type": "LanguageSource"}]},
        {"prefab": "Prefabs/DontDestroyManager", "name": "DontDestroyManager"},
        {"prefab": "Prefabs/SceneFader", "name": "SceneFader"},
    ]


def scene_fader():
    """The scene fade's template: a canvas above everything with one full-screen veil."""
    return {"name": "SceneFader", "id": "fader",
            "components": [{"type": "Canvas", "sortingOrder": 100}, {"type": "SceneFader", "_veil": "@veil"}],
            # While the screen changes, the back key waits for the new one.
            "children": [widget("Veil", rect(stretch=True), [image("#1B1F3B00", "Rect", 0),
                                                             back_handler(settles=False)], oid="veil",
                                active=False)]}


def write_asset(relpath, data):
    """Writes an asset under assets/ (or under $INK_ASSETS_OUT, for a check that the shipped
    files are what the generators write) as the loader reads it."""
    import json
    import os
    root = os.environ.get("INK_ASSETS_OUT") or os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    path = os.path.join(root, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote " + relpath)
