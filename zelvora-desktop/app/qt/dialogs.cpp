/*
 * Turns the shell's option structs into Qt dialogs and their results back into plain strings. The
 * open, save and message dialogs return at once and pass the answer to a callback through show(),
 * while confirm() blocks and returns it. Both kinds of message box come from message_box(), so
 * they share buttons and defaults. A cancelled file dialog still calls back, with an empty list or
 * nullopt.
 */
#include "dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "zelvora/shell/dialog.h"

namespace zelvora::shell::qt {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::vector<std::string> chosen(const QFileDialog* d) {
  std::vector<std::string> out;
  for (const QString& f : d->selectedFiles()) out.push_back(f.toStdString());
  return out;
}

// Shown window-modal without a nested event loop; the dialog deletes itself once answered.
void show(QDialog* d, std::function<void(int)> answered) {
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowModality(Qt::WindowModal);
  // Deletion on close is deferred to the event loop, so the callbacks can still read the dialog
  // through their raw pointer here.
  QObject::connect(d, &QDialog::finished, d, [answered = std::move(answered)](int r) {
    guarded("a dialog answer", [&] { answered(r); });
  });
  d->open();
}

// The box is returned unshown and the caller settles its lifetime. ok_button must not be null:
// callers compare it with the clicked button.
QMessageBox* message_box(QWidget* parent, const MessageOptions& o, QPushButton** ok_button) {
  // Indexed by the numeric value of o.kind, so the order must follow that enum: 0 gives
  // Information, 2 Critical.
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical};
  auto* d = new QMessageBox(kIcons[static_cast<int>(o.kind)], q(o.title), q(o.text), QMessageBox::NoButton, parent);
  // A file name such as "<b>x.txt" is text, not markup.
  d->setTextFormat(Qt::PlainText);
  *ok_button = d->addButton(q(o.ok), QMessageBox::AcceptRole);
  QPushButton* cancel_button = o.cancel ? d->addButton(q(*o.cancel), QMessageBox::RejectRole) : nullptr;
  if (cancel_button) d->setEscapeButton(cancel_button);
  // The button of o.default_label().
  d->setDefaultButton(cancel_button ? cancel_button : *ok_button);
  // Read back from the box itself, so this has to follow setDefaultButton().
  note_for_tests(message_note(d->text().toStdString(), d->textFormat() == Qt::PlainText,
                              d->defaultButton()->text().toStdString()));
  return d;
}

}  // namespace

void open_dialog(QWidget* parent, const OpenOptions& o, std::function<void(std::vector<std::string>)> done) {
  auto* d = new QFileDialog(parent, q(o.title));
  d->setAcceptMode(QFileDialog::AcceptOpen);
  if (o.directory) {
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly);
  } else {
    // o.multiple matters for files only; a directory dialog ignores it.
    d->setFileMode(o.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (o.folder) d->setDirectory(q(*o.folder));
  show(d, [d, done = std::move(done)](int r) {
    done(r == QDialog::Accepted ? chosen(d) : std::vector<std::string>{});
  });
}

void save_dialog(QWidget* parent, const SaveOptions& o, std::function<void(std::optional<std::string>)> done) {
  auto* d = new QFileDialog(parent, q(o.title));
  d->setAcceptMode(QFileDialog::AcceptSave);
  d->setFileMode(QFileDialog::AnyFile);
  if (o.folder) d->setDirectory(q(*o.folder));
  if (!o.name.empty()) d->selectFile(q(o.name));
  show(d, [d, done = std::move(done)](int r) {
    auto paths = r == QDialog::Accepted ? chosen(d) : std::vector<std::string>{};
    done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
  });
}

void message_dialog(QWidget* parent, const MessageOptions& o, std::function<void(std::string)> done) {
  QPushButton* ok_button = nullptr;
  QMessageBox* d = message_box(parent, o, &ok_button);
  // o is captured by copy because the answer arrives after this function has returned.
  show(d, [d, ok_button, o, done = std::move(done)](int) { done(o.answer(d->clickedButton() == ok_button)); });
}

bool confirm(QWidget* parent, const MessageOptions& o) {
  QPushButton* ok_button = nullptr;
  // Not delete-on-close, since clickedButton() is read after exec() returns.
  std::unique_ptr<QMessageBox> d(message_box(parent, o, &ok_button));
  d->exec();
  return d->clickedButton() == ok_button;
}

}  // namespace zelvora::shell::qt
