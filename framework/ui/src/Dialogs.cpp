#include "fw/ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "Internal.h"
#include "fw/ui/Window.h"

namespace fw::ui {

using namespace detail;

namespace {

QMessageBox::Icon ToQtIcon(DialogIcon i) {
  switch (i) {
    case DialogIcon::None: return QMessageBox::NoIcon;
    case DialogIcon::Note: return QMessageBox::Information;
    case DialogIcon::Caution: return QMessageBox::Warning;
    case DialogIcon::Stop: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::Information;
}

class RealPresenter : public Presenter {
 public:
  void ShowMessageBox(const std::string& text) override {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(Q(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }

  DialogButton ShowMessageDialog(const MessageDialog& d, Window* parent) override {
    QMessageBox box(parent ? parent->QtWidget() : nullptr);
    if (parent) box.setWindowModality(Qt::WindowModal);
    box.setIcon(ToQtIcon(d.icon));
    box.setWindowTitle(Q(d.title));
    box.setText(Q(d.message));
    box.setInformativeText(Q(d.explanation));
    QPushButton* action = nullptr;
    QPushButton* alternate = nullptr;
    QPushButton* cancel = nullptr;
    if (d.actionButton.visible) action = box.addButton(Q(d.actionButton.caption), QMessageBox::AcceptRole);
    if (d.alternateActionButton.visible)
      alternate = box.addButton(Q(d.alternateActionButton.caption), QMessageBox::DestructiveRole);
    if (d.cancelButton.visible) cancel = box.addButton(Q(d.cancelButton.caption), QMessageBox::RejectRole);
    if (action) box.setDefaultButton(action);
    if (cancel) box.setEscapeButton(cancel);
    box.exec();
    auto* clicked = box.clickedButton();
    if (clicked && clicked == action) return DialogButton::Action;
    if (clicked && clicked == alternate) return DialogButton::Alternate;
    return DialogButton::Cancel;
  }

  std::optional<FolderItem> ShowOpenFileDialog(const OpenFileDialog& d) override {
    QFileDialog dialog;
    dialog.setWindowTitle(Q(d.title.empty() ? d.promptText : d.title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!d.actionButtonCaption.empty()) dialog.setLabelText(QFileDialog::Accept, Q(d.actionButtonCaption));
    if (!d.cancelButtonCaption.empty()) dialog.setLabelText(QFileDialog::Reject, Q(d.cancelButtonCaption));
    if (d.initialFolder) dialog.setDirectory(Q(d.initialFolder->NativePath()));
    QStringList filters;
    for (const auto& t : d.filter) {
      QStringList patterns;
      for (const auto& e : t.extensions) patterns << "*." + Q(e);
      filters << Q(t.name) + " (" + patterns.join(' ') + ")";
    }
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return FolderItem(S(files.first()));
  }

  void ShowModalWindow(Window& window) override {
    Window::ModalSession session(window);
    session.RunEventLoop();
  }
};

Presenter* g_presenter = nullptr;

}  // namespace

Presenter& QtPresenter() {
  static RealPresenter p;
  return p;
}

Presenter& CurrentPresenter() { return g_presenter ? *g_presenter : QtPresenter(); }

Presenter* InstallPresenter(Presenter* presenter) {
  Presenter* previous = g_presenter;
  g_presenter = presenter;
  return previous;
}

void MessageBox(const std::string& text) { CurrentPresenter().ShowMessageBox(text); }

DialogButton MessageDialog::ShowModal() const { return CurrentPresenter().ShowMessageDialog(*this, nullptr); }
DialogButton MessageDialog::ShowModalWithin(Window& parent) const {
  return CurrentPresenter().ShowMessageDialog(*this, &parent);
}

std::optional<FolderItem> OpenFileDialog::ShowModal() const { return CurrentPresenter().ShowOpenFileDialog(*this); }

}  // namespace fw::ui
