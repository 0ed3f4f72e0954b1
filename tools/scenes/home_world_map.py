"""The world map panel of the home screen and the template of its cells (one per group
of ten levels, recycled by the scroll list as the player scrolls)."""

from uikit import *  # noqa: F401,F403

CELL_HEIGHT = 400  # list units; the world map's data source gives every cell this height


def star_count(name, x, y, label_oid, label, size=64, font=56, color=INK, width=200, align="Left"):
    """A small gold star followed by a number."""
    return [
        widget(name + "Star", rect((0, 0), (x, y), (size, size), pivot=(0, 0.5)),
               [image(YELLOW, "Star", 0, outlineWidth=5, outlineColor=YELLOW_DARK, raycastTarget=False)]),
        widget(name + "Count", rect((0, 0), (x + size + 12, y), (width, size + 10), pivot=(0, 0.5)),
               [text(label, font, color=color, align=align, tabularDigits=True, wrap=False, bestFit=True)],
               oid=label_oid),
    ]


def world_map_item():
    """One cell: a card with the picture of the group's first level, the range of levels,
    the stars earned in the group, and either a play arrow (open) or a padlock with the
    stars the group needs (locked). The card is the cell's button."""
    thumb = widget("Thumbnail", rect((0, 0.5), (44, 0), (180, 320), pivot=(0, 0.5)),
                   [image("#FFFFFF", "RoundedRect", 18, raycastTarget=False)], [
                       widget("Picture", rect((0.5, 0.5), (0, 0), (164, 292)),
                              [{"type": "RawImage", "color": "#FFFFFF", "raycastTarget": False}], oid="thumbnail"),
                   ])
    title = widget("LevelsCaption", rect((0, 0), (256, 78), (420, 50), pivot=(0, 0.5)),
                   localized("LEVELS", "WorldMap/Levels", 40, color="#8A7A63", align="Left", bestFit=True))
    levels = widget("LevelRange", rect((0, 0), (256, 150), (440, 110), pivot=(0, 0.5)),
                    [text("1 - 10", 92, color=INK, align="Left", tabularDigits=True, wrap=False, bestFit=True)],
                    oid="levelTxt")
    progress = star_count("Progress", 256, 262, "starProgressTxt", "0/30", 64, 58)
    unlock = widget("Open", rect((1, 0.5), (-100, 0), (140, 140)), [], [
        widget("Shade", rect((0.5, 0.5), (0, 8), (140, 140)), [image(GREEN_DARK, "Circle", 0, raycastTarget=False)]),
        widget("Face", rect((0.5, 0.5), (0, 0), (140, 140)), [image(GREEN, "Circle", 0, raycastTarget=False)]),
        icon("UI/Icons/Play", 70, pos=(6, 0)),
    ], oid="groupUnlock")
    lock = widget("Locked", rect((1, 0.5), (-110, -10), (200, 260)), [], [
        widget("Padlock", rect((0.5, 0), (0, 20), (120, 140)),
               [image("#8A7A63", "Lock", 0, raycastTarget=False)]),
        widget("NeedStar", rect((0.5, 0), (-40, 200), (64, 64)),
               [image(YELLOW, "Star", 0, outlineWidth=5, outlineColor=YELLOW_DARK, raycastTarget=False)]),
        widget("Need", rect((0.5, 0), (4, 200), (120, 70), pivot=(0, 0.5)),
               [text("0", 56, color=INK, align="Left", tabularDigits=True)], oid="starRequireTxt"),
    ], oid="groupLock", active=False)
    card = widget("Content", rect((0.5, 0.5), (0, 0), (900, 364)),
                  [image(WHITE, "RoundedRect", 48, outlineWidth=8, outlineColor=PANEL_EDGE, shadowOffset=[0, 10],
                         shadowColor="#0000002E", shadowSoftness=12),
                   {"type": "Button", "onClick": [on_click("cell", "WorldMapItem", "OnSelect")]}],
                  [thumb, title, levels] + progress + [unlock, lock], oid="select")
    comps = [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
              "anchoredPosition": [0, 0], "sizeDelta": [0, CELL_HEIGHT]},
             {"type": "WorldMapItem", "_levelTxt": "@levelTxt", "_starRequireTxt": "@starRequireTxt",
              "_starProgressTxt": "@starProgressTxt", "_groupLock": "@groupLock", "_groupUnlock": "@groupUnlock",
              "_btnSelect": "@select", "_thumbnail": "@thumbnail"}]
    return {"name": "WorldMapItem", "id": "cell", "components": comps, "children": [card]}


def world_map_panel():
    """The panel `HomeManager.worldMap` shows: the player's stars out of 690 and the
    scrolling list of the 23 groups."""
    total = widget("TotalStars", rect((0.5, 0), (0, 150), (400, 96)), [image("#00000022", "RoundedRect", 48)],
                   star_count("Total", 36, 48, "totalStarTxt", "0/690", 72, 60, width=280))
    view = widget("Groups", rect((0, 0), (0, 230), (960, 1290), pivot=(0, 0)),
                  [{"type": "ScrollList", "cellPrefab": "Prefabs/WorldMapItem", "paddingTop": 10,
                    "paddingBottom": 10},
                   {"type": "Image", "color": "#00000000", "shape": "Rect"},
                   {"type": "WorldMapScroller", "_scroller": "@groups", "_worldMapPrefab": "Prefabs/WorldMapItem",
                    "_levelSelector": "@levelPanel", "_totalStarTxt": "@totalStarTxt"}],
                  oid="groups")
    return panel("WorldMapPanel", "worldMap", "WORLD MAP",
                 ("CloseWorldMapButton", "home", "HomeManager", "CloseWorldMapSelector"), card_size=(960, 1560),
                 card_pos=(0, 60), children=[total, view], title_term="WorldMap/Title")
