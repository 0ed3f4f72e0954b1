"""The home screen's settings panel: for now its card, its title and the close button."""

from uikit import panel


def setting_panel():
    """The panel `HomeManager.settingPanel` shows; its close button calls CloseSetting."""
    return panel("SettingPanel", "settingPanel", "SETTINGS", ("CloseSettingButton", "home", "HomeManager",
                                                              "CloseSetting"), card_size=(900, 1100))
