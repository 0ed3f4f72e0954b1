"""The level list panel of the home screen: one page holds the ten levels of a group as
tiles with the level's picture, its number and its stars."""

from uikit import *  # noqa: F401,F403

TILE = (170, 392)  # canvas units
# A locked tile: dark enough that its white number reads at better than 3:1.
LOCKED_TILE = "#7A8499"
COLUMNS = 5


def level_item(i):
    """Tile `i` of the page: a picture of the level, its number, three star marks and a
    padlock shown while the level is locked. The whole tile is its button."""
    w, h = TILE
    picture = widget("Thumbnail", rect((0.5, 0), (0, 10), (150, 262), pivot=(0.5, 0)),
                     [image("#FFFFFF", "RoundedRect", 16, raycastTarget=False)], [
                         widget("Picture", rect((0.5, 0.5), (0, 0), (138, 250)),
                                [{"type": "RawImage", "color": "#FFFFFF", "raycastTarget": False}],
                                oid="levelThumb%d" % i),
                     ])
    # A dark rim, so the number reads on the grey of a locked tile as on the blue of an open one.
    caption = widget("LevelText", rect((0.5, 0), (0, 330), (w - 12, 60)),
                     localized("{0}", "LevelList/Number", 56, color=WHITE, outline=5, outline_color="#1B1F3BCC",
                               tabularDigits=True))
    stars = []
    for k, x in enumerate((-48, 0, 48)):
        stars.append(widget("StarSlot%d" % k, rect((0.5, 0), (x, 282 + (0 if k == 1 else 6)), (48, 48)),
                            # An empty slot: a dark star with a light rim, plain on either tile colour.
                            [image("#1B1F3B73", "Star", 0, outlineWidth=3, outlineColor="#FFFFFF8C",
                                   raycastTarget=False)], [
                                widget("On", rect((0.5, 0.5), (0, 0), (48, 48)),
                                       [image(YELLOW, "Star", 0, outlineWidth=4, outlineColor=YELLOW_DARK,
                                              raycastTarget=False)], oid="tile%dStar%d" % (i, k), active=False)
                            ]))
    lock = widget("Lock", rect((0.5, 0), (0, 10), (150, 262), pivot=(0.5, 0)),
                  [image("#1B1F3B99", "RoundedRect", 16, raycastTarget=False)], [
                      widget("Padlock", rect((0.5, 0.5), (0, 0), (90, 104)),
                             [image(WHITE, "Lock", 0, raycastTarget=False)])
                  ], oid="tileLock%d" % i, active=False)
    col, row = i % COLUMNS, i // COLUMNS
    x = 31 + col * (w + 12)
    y = 470 + row * (h + 56)
    # A locked tile says so by its slate colour and the padlock over its picture; the button's
    # usual greying (a translucent grey over everything) would fade its number and stars too.
    comps = [rect((0, 0), (x, y), TILE, pivot=(0, 0)),
             image(BLUE, "RoundedRect", 30, outlineWidth=6, outlineColor="#00000026"),
             {"type": "Button", "disabledTint": WHITE},
             {"type": "LevelItem", "index": i, "bgImage": "@levelItem%d" % i, "levelThumbnail": "@levelThumb%d" % i,
              "doneSpr": BLUE, "unDoneSpr": LOCKED_TILE, "lockObj": "@tileLock%d" % i,
              "_stars": ["@tile%dStar0" % i, "@tile%dStar1" % i, "@tile%dStar2" % i], "_btnSelect": "@levelItem%d" % i}]
    return widget("LevelItem%d" % i, comps[0], comps[1:], [picture, stars[0], stars[2], stars[1], caption, lock],
                  oid="levelItem%d" % i)


def progress_row(y, icon_widget, fill_oid, label_oid, label):
    """A progress bar with an icon on its left and the count on its right."""
    return [
        icon_widget,
        widget("Bar", rect((0, 0), (150, y), (560, 52), pivot=(0, 0.5)), [image("#00000026", "RoundedRect", 26)], [
            widget("Fill", rect((0.5, 0.5), (0, 0), (544, 38)),
                   [image(YELLOW, "RoundedRect", 19, fillMethod="Horizontal", fillAmount=0.0, raycastTarget=False)],
                   oid=fill_oid)]),
        widget("Count", rect((0, 0), (740, y), (180, 70), pivot=(0, 0.5)),
               [text(label, 56, color=INK, align="Left", tabularDigits=True)], oid=label_oid),
    ]


def level_panel():
    """The panel `HomeManager.levelPanel`; the world map fills and shows it."""
    star_icon = widget("StarIcon", rect((0, 0), (64, 230), (72, 72), pivot=(0, 0.5)),
                       [image(YELLOW, "Star", 0, outlineWidth=5, outlineColor=YELLOW_DARK, raycastTarget=False)])
    flag_icon = widget("LevelIcon", rect((0, 0), (66, 340), (68, 68), pivot=(0, 0.5)),
                       [image(GREEN, "Circle", 0, raycastTarget=False)], [icon("UI/Icons/Play", 36, pos=(3, 0))])
    rows = progress_row(230, star_icon, "starProgressFill", "pageStarTxt", "0/30")
    rows += progress_row(340, flag_icon, "levelProgressFill", "pageLevelTxt", "0/10")
    for w in rows:
        if w["name"] == "Bar" and w["children"][0]["id"] == "levelProgressFill":
            w["children"][0]["components"][1]["color"] = GREEN
    tiles = [level_item(i) for i in range(10)]
    # The card covers the world map's card exactly, so only one title shows.
    footer = widget("Footer", rect((0.5, 0), (0, 1440), (860, 70)),
                    localized("Win a level to open the next one", "LevelList/Hint", 44, color="#8A7A63", bold=False,
                              bestFit=True))
    selector = {"type": "LevelSelector", "itemList": ["@levelItem%d" % i for i in range(10)],
                "_totalStarTxt": "@pageStarTxt", "_starProgressFill": "@starProgressFill",
                "_totalLevelTxt": "@pageLevelTxt", "_levelProgressFill": "@levelProgressFill",
                "_levelText": "@pageTitle"}
    p = panel("LevelPanel", "levelPanel", "LEVELS {0}", ("CloseLevelButton", "home", "HomeManager",
                                                         "CloseLevelSelector"), card_size=(960, 1560),
              card_pos=(0, 60), children=rows + tiles + [footer], title_term="LevelList/Title")
    p["components"].append(selector)
    # The ribbon's title is the page title: its phrase takes the range of the page.
    ribbon_title = p["children"][0]["children"][-2]["children"][2]
    ribbon_title["id"] = "pageTitle"
    return p
