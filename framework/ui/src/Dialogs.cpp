#include "fw/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QLabel>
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

// The open-file dialog. A folder whose name has one of the filter's extensions (on Linux an
// application is such a folder, Name.app) is chosen as a file: selecting it and pressing the
// action button, or double-clicking it, chooses it instead of opening it.
class FileOrBundleDialog : public QFileDialog {
 public:
  explicit FileOrBundleDialog(std::vector<fw::ui::FileType> filter) : filter_(std::move(filter)) {
    setObjectName("fw.OpenFileDialog");
  }

  QString chosen;  // the chosen folder, when a folder was chosen

  bool IsChoosableFolder(const QString& path) const {
    QFileInfo info(path);
    if (!info.isDir()) return false;
    for (const auto& type : filter_)
      if (type.Matches(S(info.fileName()))) return true;
    return false;
  }

  // Entering a choosable folder (a double click, or the action button on it) chooses it.
  void ChooseIfEntered(const QString& folder) {
    if (!IsChoosableFolder(folder) || result() == QDialog::Accepted) return;
    chosen = folder;
    QDialog::done(QDialog::Accepted);
  }

  void accept() override {
    QStringList files = selectedFiles();
    if (!files.isEmpty() && IsChoosableFolder(files.first())) {
      chosen = files.first();
      QDialog::done(QDialog::Accepted);
      return;
    }
    QFileDialog::accept();
  }

 private:
  std::vector<fw::ui::FileType> filter_;
};

// Long texts wrap. The box itself cannot be trusted with it: it unwraps its text again each
// time it works its size out, and then, beside an explanation, keeps the text no wider than
// the explanation's column (cutting it) or, alone, as wide as a line of half the screen. So
// the lines are broken here, at blanks, to the column's width in the label's font (never at a
// no-break space, see WithMarksKeptOnTheirLine).
QString BreakLines(const QString& text, const QFont& font, int width) {
  QFontMetrics fm(font);
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
        lines << line;
        line = word;
      } else {
        line = longer;
      }
    }
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

void WrapTexts(QMessageBox& box) {
  // A little less than the column, for the label's own margins.
  constexpr int kLineWidth = kMessageDialogMinTextWidth - 8;
  if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"))
    box.setText(BreakLines(WithMarksKeptOnTheirLine(box.text()), label->font(), kLineWidth));
  if (auto* label = box.findChild<QLabel*>("qt_msgbox_informativelabel"))
    box.setInformativeText(BreakLines(WithMarksKeptOnTheirLine(box.informativeText()), label->font(), kLineWidth));
}

class RealPresenter : public Presenter {
 public:
  void ShowMessageBox(const std::string& text) override { BuildQtMessageBox(text)->exec(); }

  DialogButton ShowMessageDialog(const MessageDialog& d, Window* parent) override {
    auto box = BuildQtMessageDialog(d, parent);
    box->exec();
    auto* clicked = box->clickedButton();
    if (!clicked) return DialogButton::Cancel;
    switch (box->buttonRole(clicked)) {
      case QMessageBox::AcceptRole: return DialogButton::Action;
      case QMessageBox::DestructiveRole: return DialogButton::Alternate;
      default: return DialogButton::Cancel;
    }
  }

  std::optional<FolderItem> ShowOpenFileDialog(const OpenFileDialog& d) override {
    FileOrBundleDialog dialog(d.filter);
    dialog.setWindowTitle(Q(d.title.empty() ? d.promptText : d.title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!d.actionButtonCaption.empty()) dialog.setLabelText(QFileDialog::Accept, Q(d.actionButtonCaption));
    if (!d.cancelButtonCaption.empty()) dialog.setLabelText(QFileDialog::Reject, Q(d.cancelButtonCaption));
    // A missing folder would leave the dialog in the working directory: the home folder
    // is the better place to start.
    if (d.initialFolder && d.initialFolder->IsFolder())
      dialog.setDirectory(Q(d.initialFolder->NativePath()));
    else
      dialog.setDirectory(QDir::homePath());
    QStringList filters;
    for (const auto& t : d.filter) {
      QStringList patterns;
      for (const auto& e : t.extensions) patterns << "*." + Q(e);
      filters << Q(t.name) + " (" + patterns.join(' ') + ")";
    }
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                     [&dialog](const QString& folder) { dialog.ChooseIfEntered(folder); });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (!dialog.chosen.isEmpty()) return FolderItem(S(dialog.chosen));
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

std::unique_ptr<QMessageBox> BuildQtMessageBox(const std::string& text) {
  auto box = std::make_unique<QMessageBox>();
  box->setIcon(QMessageBox::Information);
  box->setText(Q(text));
  box->setStandardButtons(QMessageBox::Ok);
  WrapTexts(*box);
  return box;
}

std::unique_ptr<QMessageBox> BuildQtMessageDialog(const MessageDialog& d, Window* parent) {
  auto box = std::make_unique<QMessageBox>(parent ? parent->QtWidget() : nullptr);
  if (parent) box->setWindowModality(Qt::WindowModal);
  box->setIcon(ToQtIcon(d.icon));
  box->setWindowTitle(Q(d.title));
  box->setText(Q(d.message));
  box->setInformativeText(Q(d.explanation));
  WrapTexts(*box);
  if (!d.explanation.empty()) {
    // Without a minimum, the box wraps its explanation into a narrow column.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
      if (auto* label = box->findChild<QLabel*>(name)) label->setMinimumWidth(kMessageDialogMinTextWidth);
  }
  QPushButton* action = nullptr;
  QPushButton* cancel = nullptr;
  if (d.actionButton.visible) action = box->addButton(Q(d.actionButton.caption), QMessageBox::AcceptRole);
  if (d.alternateActionButton.visible) box->addButton(Q(d.alternateActionButton.caption), QMessageBox::DestructiveRole);
  if (d.cancelButton.visible) cancel = box->addButton(Q(d.cancelButton.caption), QMessageBox::RejectRole);
  if (action) box->setDefaultButton(action);
  if (cancel) box->setEscapeButton(cancel);
  return box;
}

std::string PlatformCancelCaption() {
  // The toolkit's own caption of its standard Cancel button, translated with the run's
  // language (DesktopApplication::UseLanguage).
  return S(QCoreApplication::translate("QPlatformTheme", "Cancel"));
}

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
