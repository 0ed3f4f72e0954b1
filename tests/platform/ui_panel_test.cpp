// Back requests and the interface's layers: each request goes to the topmost
// open panel, in the order the interface is drawn, and only to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/ui_panel.h"
#include "ui_fixture.h"

namespace ink::testing_ui {
namespace {

class UIPanelTest : public EngineFixture {
  protected:
    // A panel that logs its name when a back request reaches it and, when
    // `closes`, closes itself.
    UIPanel* MakePanel(const std::string& name, GameObject* parent, bool closes = true) {
        RectTransform* rt = MakeWidget(name, parent, {0.5f, 0.5f}, {0, 0}, {600, 600});
        auto* panel = rt->gameObject()->AddComponent<UIPanel>();
        GameObject* go = rt->gameObject();
        panel->AddBackListener([this, name, go, closes] {
            reached.push_back(name);
            if (closes) go->SetActive(false);
        });
        return panel;
    }
    void Back() {
        Queue([] { Input::FeedBack(); });
        Frames(1);
    }
    std::vector<std::string> reached;
};

TEST_F(UIPanelTest, EachBackClosesTheTopmostOpenPanelOnly) {
    GameObject* screen = MakeCanvas("Screen", 0);
    MakePanel("ScreenRoot", screen, false)->gameObject();
    GameObject* map = MakePanel("Map", screen)->gameObject();
    MakePanel("List", map);                                     // inside the map, drawn over it
    MakePanel("Shop", screen)->gameObject()->SetActive(false);  // closed: never reached
    GameObject* overlay = MakeCanvas("Overlay", 10);
    GameObject* advert = MakePanel("Advert", overlay)->gameObject();
    Frames(1);
    EXPECT_EQ(UIPanel::Topmost(), advert->GetComponent<UIPanel>());
    for (int i = 0; i < 5; ++i) Back();
    EXPECT_EQ(reached, (std::vector<std::string>{"Advert", "List", "Map", "ScreenRoot", "ScreenRoot"}));
}

TEST_F(UIPanelTest, TwoBacksInOneFrameCloseTwoLayersAndAPanelWithoutHandlersKeepsEveryBack) {
    GameObject* screen = MakeCanvas("Screen", 0);
    MakePanel("ScreenRoot", screen, false);
    GameObject* map = MakePanel("Map", screen)->gameObject();
    MakePanel("List", map);
    Frames(1);
    Queue([] {
        Input::FeedBack();
        Input::FeedBack();
    });
    Frames(1);
    EXPECT_EQ(reached, (std::vector<std::string>{"List", "Map"}));
    // A form that must be answered: it takes the request and nothing under it sees one.
    GameObject* form = MakeCanvas("Form", 20);
    RectTransform* rt = MakeWidget("Consent", form, {0.5f, 0.5f}, {0, 0}, {600, 600});
    rt->gameObject()->AddComponent<UIPanel>();
    Frames(1);
    Back();
    Back();
    EXPECT_EQ(reached, (std::vector<std::string>{"List", "Map"}));
    EXPECT_TRUE(rt->gameObject()->activeInHierarchy());
}

TEST_F(UIPanelTest, OpeningOrClosingAPanelDropsTheHeldPressButAScreenRootDoesNot) {
    GameObject* screen = MakeCanvas("Screen", 0);
    UIPanel* root = MakePanel("ScreenRoot", screen, false);
    root->settles = false;
    GameObject* map = MakePanel("Map", screen)->gameObject();
    map->SetActive(false);
    Frames(1);
    struct Case {
        const char* what;
        GameObject* go;
        bool active;
        bool dropped;
    };
    const Case cases[] = {
        {"a panel opens", map, true, true},
        {"a panel closes", map, false, true},
        {"the screen's own root goes", root->gameObject(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Down({100, 100});
        Frames(1);
        ASSERT_TRUE(Input::GetMouseButton());
        c.go->SetActive(c.active);
        EXPECT_EQ(Input::GetMouseButton(), !c.dropped);
        Up({100, 100});
        Frames(1);
        Frames(30);
    }
}

}  // namespace
}  // namespace ink::testing_ui
