/*
 * Converts filter lists from the pipe form to Qt's form, and gives a saved name the extension of
 * the file type choice in force; HeadlessFileDialog applies that to scripted save answers as the
 * real dialog would.
 */
#include "platform/filedialog.h"

namespace platform {

namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The text before a parenthesised part that ends it.
std::string_view WithoutPatternPart(std::string_view text) {
  text = TrimRight(text);
  if (text.empty() || text.back() != ')') return text;
  const std::size_t open = text.rfind('(');
  if (open == std::string_view::npos) return text;
  return TrimRight(text.substr(0, open));
}

}  // namespace

std::vector<std::string> FiltersFromPipes(std::string_view pipes) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs while start <= size, so a trailing bar yields an empty last part and "" yields one empty
  // part, hence no filters.
  while (start <= pipes.size()) {
    const std::size_t bar = pipes.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? pipes.size() : bar;
    parts.push_back(pipes.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<std::string> filters;
  // Takes parts as text/pattern pairs; an unpaired last text is left out.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string pattern(parts[i + 1]);
    for (char& c : pattern)
      if (c == ';') c = ' ';
    if (pattern == "*.*") pattern = "*";
    std::string text(WithoutPatternPart(parts[i]));
    // "Text (*.txt)|*.txt;*.log" gives "Text (*.txt *.log)"; an empty text gives just "(*.txt
    // *.log)".
    filters.push_back(text.empty() ? "(" + pattern + ")" : text + " (" + pattern + ")");
  }
  return filters;
}

std::string FilterSuffix(const FileDialogRequest& request, int filterIndex) {
  if (filterIndex < 1 || filterIndex > int(request.Filters.size())) return request.DefaultSuffix;
  std::string_view f = TrimRight(request.Filters[std::size_t(filterIndex - 1)]);
  const std::size_t open = f.rfind('(');
  if (f.empty() || f.back() != ')' || open == std::string_view::npos) return request.DefaultSuffix;
  std::string_view pattern = f.substr(open + 1, f.size() - open - 2);
  // Only the first blank-separated pattern counts: "Headers (*.h *.hpp)" gives "h".
  pattern = pattern.substr(0, pattern.find(' '));
  if (pattern.size() < 3 || pattern.substr(0, 2) != "*.") return request.DefaultSuffix;
  const std::string_view ext = pattern.substr(2);
  // A wildcard, dot or slash in the extension, as in "*.*", means no single extension, so
  // DefaultSuffix is used.
  if (ext.find_first_of("*?[]./\\") != std::string_view::npos) return request.DefaultSuffix;
  return std::string(ext);
}

std::string WithFilterSuffix(const FileDialogRequest& request, int filterIndex, const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  // A dot anywhere in the last name part, or an empty last part, keeps the path unchanged.
  if (name.empty() || name.find('.') != std::string_view::npos) return path;
  const std::string suffix = FilterSuffix(request, filterIndex);
  return suffix.empty() ? path : path + "." + suffix;
}

std::optional<FileChoice> HeadlessFileDialog::Show(const FileDialogRequest& request) {
  std::optional<FileChoice> choice = Record(request, std::nullopt);
  // Only save answers get the suffix; open answers come back as scripted.
  if (choice && request.Mode == FileDialogMode::Save)
    choice->Path = WithFilterSuffix(request, choice->FilterIndex, choice->Path);
  return choice;
}

}  // namespace platform
