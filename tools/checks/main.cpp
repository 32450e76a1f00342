// The include check: reads the include rules and every C and C++ file below a source
// folder, and prints one line for every include that breaks a rule.
//
//     include_check tools/checks/include-rules.txt src
//
// Exits with 0 when every include follows the rules, 1 when some do not, 2 when the table
// or the folder cannot be read.

#include "IncludeRules.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: include_check <include-rules.txt> <source folder>\n");
        return 2;
    }
    IncludeRules rules;
    std::string error;
    if (!rules.readFile(argv[1], &error)) {
        std::fprintf(stderr, "include_check: %s\n", error.c_str());
        return 2;
    }
    if (!std::filesystem::is_directory(argv[2])) {
        std::fprintf(stderr, "include_check: %s is no folder\n", argv[2]);
        return 2;
    }

    std::vector<IncludeViolation> found = rules.checkTree(argv[2]);
    std::vector<IncludeViolation> unused = rules.unusedAllowances();
    found.insert(found.end(), unused.begin(), unused.end());
    for (const IncludeViolation& violation : found)
        std::printf("%s\n", violation.text().c_str());
    if (!found.empty()) {
        std::fprintf(stderr, "include_check: %zu broken rules in %d files (rules: %s)\n",
                     found.size(), rules.filesChecked(), argv[1]);
        return 1;
    }
    std::printf("include_check: the %d files of %s follow the rules\n", rules.filesChecked(),
                argv[2]);
    return 0;
}
