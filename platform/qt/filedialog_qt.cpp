/*
 * Shows Qt's own file dialog for a FileDialogRequest in open or save mode. It gives the chosen
 * path and the 1-based index of the filter in force, or nothing when cancelled.
 */
#include "platform/qt/filedialog_qt.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {

std::optional<FileChoice> QtFileDialog::Show(const FileDialogRequest& request) {
  QFileDialog dlg(Parent, QString::fromStdString(request.Title), QString::fromStdString(request.StartFolder));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(request.Mode == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
  QStringList filters;
  for (const std::string& f : request.Filters) filters << QString::fromStdString(f);
  // A name typed without an extension gets that of the file type in force.
  auto suffixFor = [&](int index) { return QString::fromStdString(FilterSuffix(request, index)); };
  // Set before the filters are looked at, so a request without filters still gets the suffix for
  // its FilterIndex.
  dlg.setDefaultSuffix(suffixFor(request.FilterIndex));
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // An index out of range falls back to the first filter: with three filters, a FilterIndex of 0
    // or 5 selects filters[0].
    const int index = request.FilterIndex >= 1 && request.FilterIndex <= filters.size() ? request.FilterIndex : 1;
    dlg.selectNameFilter(filters[index - 1]);
    dlg.setDefaultSuffix(suffixFor(index));
    // Switching the filter while the dialog is open moves the default suffix to match; indexOf
    // plus one gives the 1-based index.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& filter) {
      dlg.setDefaultSuffix(suffixFor(int(filters.indexOf(filter)) + 1));
    });
  }
  if (!request.FileName.empty()) dlg.selectFile(QString::fromStdString(request.FileName));
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  FileChoice choice;
  choice.Path = chosen.front().toStdString();
  const qsizetype shown = filters.indexOf(dlg.selectedNameFilter());
  // A selected filter not found in the list reports 1, as when there are no filters and indexOf
  // gives -1.
  choice.FilterIndex = shown >= 0 ? int(shown) + 1 : 1;
  return choice;
}

}  // namespace platform
