#include "forms/testing/beep_record.h"

#include "boxes/box_service.h"

namespace forms::testing {
namespace {

// Counts every beep and passes it, and every box, on to the service below.
class BeepRecord : public internal::BoxService {
 public:
  BeepRecord() : scope_(*this) {}

  void ShowMessage(const internal::MessageRequest& request, QWidget* parent) override {
    scope_.Previous().ShowMessage(request, parent);
  }
  std::u32string AskInput(std::u32string_view prompt, std::u32string_view title,
                          QWidget* parent) override {
    return scope_.Previous().AskInput(prompt, title, parent);
  }
  void Beep() override {
    ++count_;
    scope_.Previous().Beep();
  }

  int Count() const { return count_; }

 private:
  int count_ = 0;
  internal::BoxServiceScope scope_;
};

BeepRecord& Record() {
  static BeepRecord record;
  return record;
}

// Installed before main, so that a program that reads the count has every
// beep in it.
[[maybe_unused]] const bool record_installed = (Record(), true);

}  // namespace

int BeepCount() { return Record().Count(); }

}  // namespace forms::testing
