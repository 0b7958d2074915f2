#include "dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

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
  QObject::connect(d, &QDialog::finished, d, [answered = std::move(answered)](int r) {
    guarded("a dialog answer", [&] { answered(r); });
  });
  d->open();
}

}  // namespace

void open_dialog(QWidget* parent, const OpenOptions& o, std::function<void(std::vector<std::string>)> done) {
  const char* title = !o.title.empty() ? o.title.c_str() : o.directory ? "Open Folder" : "Open File";
  auto* d = new QFileDialog(parent, q(title));
  d->setAcceptMode(QFileDialog::AcceptOpen);
  if (o.directory) {
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly);
  } else {
    d->setFileMode(o.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (o.default_path) d->setDirectory(q(*o.default_path));
  show(d, [d, done = std::move(done)](int r) {
    done(r == QDialog::Accepted ? chosen(d) : std::vector<std::string>{});
  });
}

void save_dialog(QWidget* parent, const SaveOptions& o, std::function<void(std::optional<std::string>)> done) {
  auto* d = new QFileDialog(parent, q(!o.title.empty() ? o.title : "Save"));
  d->setAcceptMode(QFileDialog::AcceptSave);
  d->setFileMode(QFileDialog::AnyFile);
  if (o.default_path) {
    // A bare name goes into the name field; a path also picks its folder.
    const QFileInfo p(q(*o.default_path));
    if (o.default_path->find('/') != std::string::npos) d->setDirectory(p.path());
    d->selectFile(p.fileName());
  }
  show(d, [d, done = std::move(done)](int r) {
    auto paths = r == QDialog::Accepted ? chosen(d) : std::vector<std::string>{};
    done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
  });
}

void message_dialog(QWidget* parent, const MessageOptions& o, std::function<void(std::string)> done) {
  const QMessageBox::Icon icon = o.kind == "warning" ? QMessageBox::Warning
                                 : o.kind == "error" ? QMessageBox::Critical
                                                     : QMessageBox::Information;
  auto* d = new QMessageBox(icon, q(o.title), q(o.text), QMessageBox::NoButton, parent);
  // A file name such as "<b>x.txt" is text, not markup.
  d->setTextFormat(Qt::PlainText);
  const std::string ok = o.ok_label.value_or("Ok");
  const std::optional<std::string> cancel = o.cancel_label;
  QPushButton* ok_button = d->addButton(q(ok), QMessageBox::AcceptRole);
  d->setDefaultButton(ok_button);
  if (cancel) {
    // A question's default is its safe answer: Enter does not throw anything away.
    QPushButton* cancel_button = d->addButton(q(*cancel), QMessageBox::RejectRole);
    d->setEscapeButton(cancel_button);
    d->setDefaultButton(cancel_button);
  }
  note_for_tests("message: " + d->text().toStdString() + (d->textFormat() == Qt::PlainText ? " [plain" : " [rich") +
                 ", default " + d->defaultButton()->text().toStdString() + "]");
  // Closing the box without a button counts as the cancel button (or the only one).
  show(d, [d, ok_button, ok, cancel, done = std::move(done)](int) {
    done(d->clickedButton() == ok_button ? ok : cancel.value_or(ok));
  });
}

}  // namespace zelvora::shell::qt
