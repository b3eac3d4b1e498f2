#pragma once
// The boxes and the beep as the toolkit shows and sounds them.

#include "boxes/box_service.h"

namespace forms::internal {

class QtModalBoxes : public BoxService {
 public:
  void ShowMessage(const MessageRequest& request, QWidget* parent) override;
  std::u32string AskInput(std::u32string_view prompt, std::u32string_view title,
                          QWidget* parent) override;
  void Beep() override;
};

}  // namespace forms::internal
