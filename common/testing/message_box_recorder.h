#pragma once
// Test seam user: while alive, every message box is recorded instead of shown and
// answered with the queued answers (button index; 0 = OK / Yes when the queue is empty).
#include <QTest>
#include <deque>
#include <vector>

#include "common/forms/message_box.h"

namespace hororo::testing {

class MessageBoxRecorder {
 public:
  MessageBoxRecorder() {
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      if (answers_.empty()) return 0;
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    });
  }
  ~MessageBoxRecorder() { SetMessageBoxHook({}); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void QueueAnswer(int buttonIndex) { answers_.push_back(buttonIndex); }
  const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }

 private:
  std::vector<MessageBoxRequest> boxes_;
  std::deque<int> answers_;
};

// Lets the boxes that are up or waiting their turn be answered (where boxes are shown
// without an event loop of their own, the hook answers from the event loop); true once
// none is left.
inline bool AnswerPendingBoxes(int timeoutMs = 5000) {
  return QTest::qWaitFor([] { return !MessageBoxPending(); }, timeoutMs);
}

}  // namespace hororo::testing
