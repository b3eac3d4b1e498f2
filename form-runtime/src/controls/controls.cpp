/*
 * Forwards the public controls' properties to the toolkit-side objects behind them and keeps no
 * state of its own. The pointers are used unchecked, so they must be set before the first call.
 */
#include "forms/controls.h"

#include <QWidget>

#include "controls/captioned_widget.h"
#include "controls/text_boxes.h"
#include "controls/tick_timer.h"

namespace forms {

const std::u32string& TextBox::Text() const { return editor_->Text(); }
void TextBox::SetText(std::u32string_view text) { editor_->SetText(text); }
int TextBox::SelStart() const { return editor_->SelStart(); }
void TextBox::SetSelStart(int start) { editor_->SetSelStart(start); }
int TextBox::SelLength() const { return editor_->SelLength(); }
void TextBox::SetSelLength(int length) { editor_->SetSelLength(length); }
void TextBox::SetFocus() { editor_->Widget()->setFocus(Qt::OtherFocusReason); }

// Returns a copy, which a later SetCaption leaves unchanged, whereas TextBox::Text hands out a
// reference.
std::u32string CaptionedControl::Caption() const { return widget_->Caption(); }
void CaptionedControl::SetCaption(std::u32string_view caption) { widget_->SetCaption(caption); }

int Timer::Interval() const { return timer_->Interval(); }
void Timer::SetInterval(int milliseconds) { timer_->SetInterval(milliseconds); }
bool Timer::Enabled() const { return timer_->Enabled(); }
void Timer::SetEnabled(bool enabled) { timer_->SetEnabled(enabled); }

}  // namespace forms
