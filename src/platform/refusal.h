// How a setter says no. A setter handed a value it cannot take (a negative
// mass, a size beyond the world) keeps its old value and calls Refuse() with
// what was wrong. Outside asset loading that is one error line naming the
// component; while the asset loader applies a field it holds a
// RefusalCapture, and the refusal becomes that asset's error line instead,
// with the file and the JSON pointer of the value.
#pragma once

#include <string>
#include <string_view>

namespace ink {

// `who` names the component (and its object, when known), `field` the value
// refused ("" when `problem` names it itself), `problem` what it should have
// been: Refuse("Rigidbody2D on 'Crate'", "mass", "expected a mass above 0 and
// at most 1e9") logs "Rigidbody2D on 'Crate': mass: expected a mass ...".
void Refuse(std::string_view who, std::string_view field, std::string_view problem);

// While one lives on this thread, refusals are collected in it instead of
// logged. Captures nest: the innermost one collects.
class RefusalCapture {
  public:
    RefusalCapture();
    ~RefusalCapture();
    RefusalCapture(const RefusalCapture&) = delete;
    RefusalCapture& operator=(const RefusalCapture&) = delete;

    // The problems refused so far, joined by "; ", or "" when none.
    const std::string& problems() const { return problems_; }

  private:
    friend void Refuse(std::string_view, std::string_view, std::string_view);
    RefusalCapture* outer_;
    std::string problems_;
};

}  // namespace ink
