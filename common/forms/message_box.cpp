#include "common/forms/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "common/forms/program.h"

namespace hororo {

namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

QMessageBox::Icon ToQt(MessageBoxRequest::Icon icon) {
  switch (icon) {
    case MessageBoxRequest::Icon::Error:
      return QMessageBox::Critical;
    case MessageBoxRequest::Icon::Warning:
      return QMessageBox::Warning;
    case MessageBoxRequest::Icon::Question:
      return QMessageBox::Question;
    case MessageBoxRequest::Icon::Information:
      return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int ShowMessageBox(const MessageBoxRequest& request, QWidget* parent) {
  // Errors that the running handler put aside belong to steps before this box.
  detail::ShowPutAsideErrors();
  const detail::BoxScope up;
  if (Hook()) return Hook()(request);
  QMessageBox box(ToQt(request.icon), request.title, request.text, QMessageBox::NoButton, parent);
  QList<QAbstractButton*> buttons;
  for (int i = 0; i < request.buttons.size(); ++i) {
    // The first button answers Enter, the last one Escape and the close box.
    const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
    buttons.append(box.addButton(request.buttons[i], role));
  }
  if (!buttons.isEmpty()) {
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.setEscapeButton(buttons.last());
  }
  box.exec();
  const int chosen = static_cast<int>(buttons.indexOf(box.clickedButton()));
  return chosen < 0 ? static_cast<int>(buttons.size()) - 1 : chosen;
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

void ShowErrorBox(const QString& message) {
  MessageBoxRequest request;
  request.title = AppTitle();
  request.text = ErrorBoxText(message);
  request.icon = MessageBoxRequest::Icon::Error;
  request.buttons = {QStringLiteral("OK")};
  ShowMessageBox(request, QApplication::activeWindow());
}

bool AskYesNo(const QString& caption, const QString& text, QWidget* parent) {
  MessageBoxRequest request;
  request.title = caption;
  request.text = text;
  request.icon = MessageBoxRequest::Icon::Question;
  request.buttons = {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
  return ShowMessageBox(request, parent) == 0;
}

}  // namespace hororo
