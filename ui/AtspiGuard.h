#pragma once

// A screen reader's calls on the text of a control, vetted before Qt's AT-SPI
// bridge (Qt 6.4) acts on them, where the bridge itself would hang, allocate
// without bound or never answer:
// - GetRangeExtents loops over every offset up to the end asked for (2^31-1:
//   for ever): the range is clamped to the text and answered at once from the
//   control's line layout;
// - InsertText makes its text as long as the length given before anything
//   else (2^31-1: 4 GB): the length is clamped to the text sent;
// - GetBoundedRanges cannot marshal its reply, so the client waits for its
//   time-out: it fails at once ("not supported");
// - a call of the text or editable-text interfaces whose arguments are not
//   those of its signature fails at once (the bridge would read arguments
//   that are not there).
// Every other call goes to the bridge unchanged. Without the bridge (another
// platform, no accessibility bus) this does nothing.

namespace limitcalc::ui {

// Puts the vetting in front of Qt's bridge once the bridge has registered
// on the accessibility bus, and again should it register anew. Call once,
// after the application object exists.
void InstallAtspiGuard();

}  // namespace limitcalc::ui
