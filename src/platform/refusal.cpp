/*
 * Sends each refusal to the innermost capture on the calling thread, or to the error log when none
 * is active.
 */
#include "platform/refusal.h"

#include "platform/log.h"

namespace ink {
namespace {
thread_local RefusalCapture* t_capture = nullptr;
}

void Refuse(std::string_view who, std::string_view field, std::string_view problem) {
    if (RefusalCapture* c = t_capture) {
        if (!c->problems_.empty()) c->problems_ += "; ";
        c->problems_ += problem;
        return;
    }
    std::string line(who);
    line += ": ";
    if (!field.empty()) {
        line += field;
        line += ": ";
    }
    line += problem;
    Log::Error(line);
}

RefusalCapture::RefusalCapture() : outer_(t_capture) { t_capture = this; }

// Captures must end in reverse order of creation, as scoped locals do, or t_capture would point to
// the wrong one.
RefusalCapture::~RefusalCapture() { t_capture = outer_; }

}  // namespace ink
