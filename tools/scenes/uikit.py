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
