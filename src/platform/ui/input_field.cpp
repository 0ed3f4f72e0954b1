/*
 * Edits a line of text from the keyboard and shows it through a Text label. Each Update handles
 * focus first, then typed characters, Backspace and Enter, and ends by calling Show. `text` holds
 * the value, while the label may also carry the caret or the placeholder, so the value should be
 * read from `text`.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace ink {

INK_COMPONENT(InputField, "InputField") {
    r.Field("text", &InputField::text);
    r.Field("placeholder", &InputField::placeholder);
    r.Field("characterLimit", &InputField::characterLimit);
    r.Field("digitsOnly", &InputField::digitsOnly);
    r.Field("textComponent", &InputField::textComponent);
}

namespace {
// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx, so "é", two bytes long,
// counts as one.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
// Splits UTF-8 into whole characters.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80 || out.empty()) out.emplace_back();
        out.back().push_back(static_cast<char>(c));
    }
    return out;
}
}  // namespace

void InputField::Focus() {
    focused_ = true;
    caretClock_ = 0.0f;
    Show();
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the callback runs, so a handler that disables this field does not end the
    // edit a second time.
    focused_ = false;
    Show();
    if (onEndEdit) onEndEdit(text);
}

void InputField::SetText(const std::string& t) {
    text = t;
    Show();
}

void InputField::Show() {
    Text* label = textComponent.get();
    if (!label) label = GetComponentInChildren<Text>();
    if (!label) return;
    if (text.empty() && !focused_) {
        label->text = placeholder;
        label->stateTint = Color{1, 1, 1, 0.5f};
    } else {
        // The caret shows for the first half of each second. Focus resets the clock, so it appears
        // at once.
        bool caretOn = focused_ && std::fmod(caretClock_, 1.0f) < 0.5f;
        label->text = text + (caretOn ? "|" : "");
        label->stateTint = Color{1, 1, 1, 1};
    }
}

void InputField::Update() {
    if (Input::GetMouseButtonDown()) {
        Vec2 p = Input::mousePosition();
        auto* rt = GetComponent<RectTransform>();
        bool inside = rt && rt->ContainsScreenPoint(p) && UI::PressBelongsTo(gameObject(), p);
        if (inside && !focused_)
            Focus();
        else if (!inside && focused_)
            EndEdit();
    }
    if (!focused_) {
        // Runs without focus too, so changes made directly to `text` or `placeholder` still reach
        // the label.
        Show();
        return;
    }
    caretClock_ += Time::unscaledDeltaTime();
    std::string before = text;
    for (const std::string& ch : Characters(Input::textInput())) {
        // Control characters are dropped here because Backspace and Enter are handled as keys
        // below.
        if (ch.empty() || static_cast<unsigned char>(ch[0]) < 0x20) continue;
        if (digitsOnly && !(ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9')) continue;
        if (characterLimit > 0 && CodePoints(text) >= characterLimit) break;
        text += ch;
    }
    if (Input::GetKeyDown(Key::Backspace)) PopCodePoint(text);
    if (text != before && onValueChanged) onValueChanged(text);
    if (Input::GetKeyDown(Key::Enter)) {
        EndEdit();
        return;
    }
    Show();
}

void InputField::OnDisable() {
    if (focused_) EndEdit();
}

}  // namespace ink
