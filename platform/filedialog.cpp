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
  while (start <= pipes.size()) {
    const std::size_t bar = pipes.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? pipes.size() : bar;
    parts.push_back(pipes.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<std::string> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string pattern(parts[i + 1]);
    for (char& c : pattern)
      if (c == ';') c = ' ';
    if (pattern == "*.*") pattern = "*";
    std::string text(WithoutPatternPart(parts[i]));
    filters.push_back(text.empty() ? "(" + pattern + ")" : text + " (" + pattern + ")");
  }
  return filters;
}

std::optional<FileChoice> HeadlessFileDialog::Show(const FileDialogRequest& request) {
  return Record(request, std::nullopt);
}

}  // namespace platform
