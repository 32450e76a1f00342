#pragma once

// The include rules of src/ (tools/checks/include-rules.txt) and the check of a source tree
// against them: which folder may include which, which libraries' headers only some folders
// may include, and the includes allowed for now.

#include <filesystem>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

// One include that breaks a rule, or a line of the table that is no longer needed.
struct IncludeViolation
{
    std::string file;    // as found below the checked root, prefixed with the root given
    int line = 0;        // 0: the file as a whole
    std::string include; // as written, with its quotes or brackets; empty for a whole file
    std::string rule;    // which rule, in words

    // "file:line: include: rule", the line a reader sees.
    std::string text() const;
};

class IncludeRules
{
public:
    // Reads a table; false with a message naming the table's line when it cannot be read
    // or names something it does not define.
    bool read(std::istream& table, const std::string& tableName, std::string* error);
    bool readFile(const std::filesystem::path& table, std::string* error);

    // Every include of every C and C++ file below root (a src/ folder) that breaks a rule,
    // in the order of file and line. Records which allowances of [for now] were used.
    std::vector<IncludeViolation> checkTree(const std::filesystem::path& root);
    // The includes of one file, given by its path below root and its text.
    std::vector<IncludeViolation> checkFile(const std::filesystem::path& root,
                                            const std::string& relativePath,
                                            const std::string& text);
    // The lines of [for now] that no checked include has used.
    std::vector<IncludeViolation> unusedAllowances() const;
    // How many files the checks so far have read.
    int filesChecked() const { return mFilesChecked; }

private:
    struct HeaderGroup
    {
        std::string name;
        std::vector<std::string> patterns;
    };
    struct Folder
    {
        std::vector<std::string> listed; // as written, for the messages
        std::set<std::string> allowed;   // folders and header groups, groups expanded
    };
    struct OnlyIn
    {
        std::string what;
        std::vector<std::string> listed;
        std::set<std::string> folders;
    };
    struct Allowance
    {
        std::string folder;
        std::string what;
        int line = 0;
        bool used = false;
    };
    // What an include names: a folder of the table, a group of headers, or nothing known.
    struct Target
    {
        enum Kind
        {
            kFolder,
            kHeaders,
            kUnknown
        } kind = kUnknown;
        std::string name; // the folder or header group; for kUnknown, why
    };

    std::string folderOf(const std::string& path) const;
    std::string headerGroupOf(const std::string& header, bool includeStd) const;
    Target targetOf(const std::filesystem::path& root, const std::string& includer,
                    const std::string& name, bool quoted) const;
    std::string ruleBroken(const std::string& folder, const Target& target);
    bool expand(const std::string& name, std::set<std::string>& into, bool headersToo) const;

    std::string mTableName;
    std::vector<HeaderGroup> mHeaderGroups;
    std::map<std::string, std::vector<std::string>> mGroups;
    std::map<std::string, Folder> mFolders;
    std::vector<OnlyIn> mOnlyIn;
    std::vector<Allowance> mAllowances;
    int mFilesChecked = 0;
};
