#pragma once
// Golden settings texts: the lines of an XML archive text with what may
// differ between equal settings taken out, so a test can compare a whole
// text against the layout the settings format fixes.
//
// Object ids become "ID". The values of float and float-vector attributes are
// dropped (their text depends on float rounding; round trips check them), as
// are vector element lines; every other line stays whole, value included.

#include <string>
#include <vector>

namespace archivegolden {

// keepValues false drops every attribute's value: names, types and order only.
inline std::vector<std::string> GoldenLines(const std::string& text, bool keepValues = true) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tag = line.find('<');
        if (tag == std::string::npos) continue;  // vector elements, the closing NUL
        if (line.compare(tag, 9, "<obj id=\"") == 0) {
            const size_t idEnd = line.find('"', tag + 9);
            line.replace(tag + 9, idEnd - (tag + 9), "ID");
        } else if (line.compare(tag, 5, "<att ") == 0 &&
                   (!keepValues || line.find("type=\"f\">") != std::string::npos ||
                    line.find("type=\"fvec\"") != std::string::npos)) {
            line.erase(line.find('>', tag) + 1);
        } else if (line.compare(tag, 6, "</att>") == 0) {
            continue;  // the end of a vector
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace archivegolden
