"""The home screen's settings panel: the music, sound and vibration switches, the language
button and its chooser, the rate popup and the contact link; and the template of a row of
the language chooser (assets/UI/LanguageItem.json).

Names taps reach: MusicToggle, SoundToggle, VibrationToggle, LanguageButton,
CloseLanguageButton, one row per language named after its name ("Japanese"), RateButton,
RateNowButton, CloseRateButton, ContactButton, ConsentButton (shown only where the advert layer
says a privacy options entry is required; the card is shorter by its row without it),
CloseSettingButton.
"""

from uikit import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, INK, WHITE, YELLOW, YELLOW_DARK, button, image, localized,
                   on_click, panel, rect, text, widget)

GREY = "#B8B2A7"
GREY_DARK = "#8F897F"
ROW_W = 780
PRIVACY_ROW = 150  # card units the privacy button's row adds


def switch(name, label, term, y, on_id, off_id, method):
    """A row with its caption on the left and an on/off pill on the right; exactly one of the
    pill's two pictures shows."""
    def pill(pid, color, dark, word, word_term, active):
        return widget("On" if pid == on_id else "Off", rect((0.5, 0.5), (0, 0), (230, 104)),
                      [image(color, "RoundedRect", 52, outlineWidth=6, outlineColor=dark, raycastTarget=False)],
                      [widget("Label", rect((0.5, 0.5), (0, -2), (210, 100)),
                              localized(word, word_term, 52, outline=3, bestFit=True))], oid=pid, active=active)
    toggle = widget(name, rect((1, 0.5), (-140, 0), (230, 104)),
                    [image("#00000000", "RoundedRect", 52), {"type": "Button", "onClick": [
                        on_click("settingPanel", "Setting", method)]}],
                    [pill(on_id, GREEN, GREEN_DARK, "ON", "Settings/On", True),
                     pill(off_id, GREY, GREY_DARK, "OFF", "Settings/Off", False)])
    caption = widget("Caption", rect((0, 0.5), (300, 0), (480, 110)),
                     localized(label, term, 60, color=INK, align="Left", bestFit=True))
    return widget(name + "Row", rect((0.5, 0), (0, y), (ROW_W, 130)), [image("#F3E6CC", "RoundedRect", 40)],
                  [caption, toggle])


def language_button(y):
    """Shows the current language's flag and name; opens the chooser."""
    return button("LanguageButton", rect((0.5, 0), (0, y), (ROW_W, 140)), BLUE, BLUE_DARK,
                  handlers=[on_click("settingPanel", "Setting", "OnShowLanguagePanel")], radius=44, content=[
                      widget("Flag", rect((0, 0.5), (100, -2), (108, 72)),
                             [{"type": "Image", "color": WHITE, "texturePath": "UI/Flags/English",
                               "raycastTarget": False}], oid="iconFlag"),
                      widget("Name", rect((0, 0.5), (470, -2), (560, 110)),
                             [text("English", 60, outline=3, bestFit=True)], oid="languageText"),
                  ])


def language_popup():
    rows = widget("Rows", rect((0.5, 0), (0, 130), (ROW_W, 1500), pivot=(0.5, 0)),
                  [{"type": "VerticalLayoutGroup", "spacing": 12}], oid="languageRows")
    return panel("LanguagePopup", "popupLanguage", "LANGUAGE",
                 ("CloseLanguageButton", "settingPanel", "Setting", "OnHideLanguagePanel"), card_size=(880, 1700),
                 card_pos=(0, 60), children=[rows], title_term="Settings/Language")


def rate_popup():
    stars = [widget("Star%d" % i, rect((0.5, 0), (x, 200), (110, 110)),
                    [image(YELLOW, "Star", 0, outlineWidth=6, outlineColor=YELLOW_DARK, raycastTarget=False)])
             for i, x in enumerate((-260, -130, 0, 130, 260))]
    body = widget("Body", rect((0.5, 0), (0, 350), (720, 170)),
                  localized("Having fun? Tell us with five stars!", "Rate/Body", 54, color=INK, bold=False,
                            bestFit=True))
    rate = button("RateNowButton", rect((0.5, 0), (0, 560), (460, 140)), GREEN, GREEN_DARK,
                  handlers=[on_click("settingPanel", "Setting", "OpenRate")], radius=44,
                  content=[widget("Label", rect((0.5, 0.5), (0, -2), (420, 120)),
                                  localized("RATE", "Rate/Button", 72, outline=4, bestFit=True))])
    return panel("RatePopup", "popupRateUs", "RATE US", ("CloseRateButton", "settingPanel", "Setting", "CloseRateUs"),
                 card_size=(860, 800), children=stars + [body, rate], title_term="Rate/Title")


def setting_panel():
    """The panel `HomeManager.settingPanel` shows; its close button calls CloseSetting."""
    links = [
        button("RateButton", rect((0.5, 0), (-200, 870), (380, 130)), YELLOW, YELLOW_DARK,
               handlers=[on_click("settingPanel", "Setting", "ShowRateUs")], radius=44,
               content=[widget("Label", rect((0.5, 0.5), (0, -2), (350, 120)),
                               localized("RATE US", "Settings/Rate", 56, outline=3, bestFit=True))]),
        button("ContactButton", rect((0.5, 0), (200, 870), (380, 130)), GREEN, GREEN_DARK,
               handlers=[on_click("settingPanel", "Setting", "ContactUs")], radius=44,
               content=[widget("Label", rect((0.5, 0.5), (0, -2), (350, 120)),
                               localized("CONTACT", "Settings/Contact", 56, outline=3, bestFit=True))]),
    ]
    privacy = button("ConsentButton", rect((0.5, 0), (0, 1020), (ROW_W, 120)), BLUE, BLUE_DARK,
                     handlers=[on_click("settingPanel", "Setting", "ShowConsentForm")], radius=44, oid="consentButton",
                     content=[widget("Label", rect((0.5, 0.5), (0, -2), (ROW_W - 60, 110)),
                                     localized("PRIVACY", "Settings/Privacy", 52, outline=3, bestFit=True))])
    children = [
        switch("MusicToggle", "Music", "Settings/Music", 190, "musicOn", "musicOff", "ToggleMusic"),
        switch("SoundToggle", "Sound", "Settings/Sound", 335, "soundOn", "soundOff", "ToggleSound"),
        switch("VibrationToggle", "Vibration", "Settings/Vibration", 480, "vibrationOn", "vibrationOff",
               "ToggleVibration"),
        widget("LanguageCaption", rect((0.5, 0), (0, 598), (ROW_W - 40, 56)),
               localized("Language", "Settings/LanguageCaption", 46, color="#8A7A63", align="Left",
                         bestFit=True)),
        language_button(700),
    ] + links + [privacy]
    p = panel("SettingPanel", "settingPanel", "SETTINGS",
              ("CloseSettingButton", "home", "HomeManager", "CloseSetting"), card_size=(900, 1060 + PRIVACY_ROW),
              children=children, title_term="Settings/Title", card_oid="settingCard")
    p["components"].append({
        "type": "Setting", "musicOn": "@musicOn", "musicOff": "@musicOff", "soundOn": "@soundOn",
        "soundOff": "@soundOff", "vibrationOn": "@vibrationOn", "vibrationOff": "@vibrationOff",
        "_iconFlag": "@iconFlag", "_languageText": "@languageText", "_popupLanguage": "@popupLanguage",
        "_popupRateUs": "@popupRateUs", "_languageItemPrefab": "UI/LanguageItem",
        "_languageParentRect": "@languageRows", "_consentButton": "@consentButton", "_card": "@settingCard",
        "consentRowHeight": PRIVACY_ROW})
    p["children"] += [language_popup(), rate_popup()]
    return p


def language_item():
    """One row of the language chooser: the row's own image is its background."""
    return widget("LanguageItem", rect((0.5, 0), (0, 0), (ROW_W, 112)), [
        image(WHITE, "RoundedRect", 40, outlineWidth=5, outlineColor="#E3D2B0"),
        {"type": "Button", "onClick": []},
        {"type": "UILanguageItem", "_iconImage": "@flag", "_languageText": "@name", "_bgOnSprite": YELLOW,
         "_bgOffSprite": WHITE},
    ], [
        widget("Flag", rect((0, 0.5), (90, 0), (105, 70)),
               [{"type": "Image", "color": WHITE, "texturePath": "UI/Flags/English", "raycastTarget": False}],
               oid="flag"),
        widget("Name", rect((0, 0.5), (440, -2), (540, 100)),
               [text("English", 56, color=INK, align="Left", bestFit=True)], oid="name"),
    ])

