"""The home screen's skin shop panel: for now its card, its title and the close button."""

from uikit import panel


def skin_shop_panel():
    """The panel `HomeManager.skinShopPanel` shows; its close button calls CloseSkinShop."""
    return panel("SkinShopPanel", "skinShopPanel", "SKINS", ("CloseSkinShopButton", "home", "HomeManager",
                                                              "CloseSkinShop"))
