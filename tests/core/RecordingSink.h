#pragma once

#include <ostream>
#include <vector>

#include "DisplayUpdate.h"

namespace limitcalc {

// Keeps every display update in the order the core hands them over.
struct RecordingSink : DisplaySink {
    std::vector<DisplayUpdate> updates;
    void Apply(const DisplayUpdate& update) override { updates.push_back(update); }
};

// Readable test output for an update: Caption(Label5, "2 ohms").
inline void PrintTo(const DisplayUpdate& update, std::ostream* out) {
    static const char* const kinds[] = {"Caption", "Text", "Check", "Enable", "FreshLook"};
    *out << kinds[static_cast<int>(update.kind)];
    if (update.kind == UpdateKind::FreshLook) return;
    *out << '(' << ControlName(update.control);
    if (update.kind == UpdateKind::Caption || update.kind == UpdateKind::Text) {
        *out << ", \"" << update.text << '"';
    }
    if (update.kind == UpdateKind::Enable) *out << ", " << (update.enabled ? "true" : "false");
    *out << ')';
}

}  // namespace limitcalc
