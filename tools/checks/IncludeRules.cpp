/*
 * Reads a table of include rules and checks the includes of source files against it. Reading keeps
 * each rule as written and notes the names it uses; once the last line is in, those names are
 * checked and groups are expanded into the sets that the checks look up. For an include, targetOf
 * turns the written name into a folder or header group, and ruleBroken decides whether the
 * including folder may use it. That decision also marks allowances as used, so unusedAllowances
 * tells something only after the tree has been checked.
 */
#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const kStd = "std";

std::string trimmed(const std::string& text)
{
    // The carriage return counts as a blank because getline can leave one at the end of a line
    // with CRLF endings.
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> result;
    std::string word;
    while (stream >> word)
        result.push_back(word);
    return result;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string result;
    for (const std::string& name : names) {
        if (!result.empty())
            result += ' ';
        result += name;
    }
    return result;
}

// A * matches any run of characters but a /; everything else matches itself.
bool matches(const char* pattern, const char* text)
{
    if (*pattern == '\0')
        return *text == '\0';
    if (*pattern == '*') {
        for (const char* rest = text;; ++rest) {
            if (matches(pattern + 1, rest))
                return true;
            if (*rest == '\0' || *rest == '/')
                return false;
        }
    }
    // At the end of the text the characters differ, so the recursion never steps past the
    // terminator.
    return *text == *pattern && matches(pattern + 1, text + 1);
}

bool isSourceFile(const fs::path& path)
{
    // The comparison is case-sensitive: a file ending in ".H" is not checked.
    static const std::set<std::string> kExtensions = {".h",   ".hh",  ".hpp", ".c",  ".cc",
                                                      ".cpp", ".cxx", ".inl", ".ipp"};
    return kExtensions.count(path.extension().string()) != 0;
}

// "world/ai/x.h" gives "world/ai", and a name without a slash gives an empty string, which ends
// the walk in folderOf.
std::string parentFolder(const std::string& path)
{
    return fs::path(path).parent_path().generic_string();
}

} // namespace

// A violation of a whole file has neither line nor include, and reads "file: rule".
std::string IncludeViolation::text() const
{
    std::string result = file;
    if (line > 0)
        result += ":" + std::to_string(line);
    result += ": ";
    if (!include.empty())
        result += include + ": ";
    return result + rule;
}

bool IncludeRules::readFile(const fs::path& table, std::string* error)
{
    std::ifstream stream(table);
    if (!stream) {
        *error = table.string() + ": cannot be read";
        return false;
    }
    return read(stream, table.string(), error);
}

bool IncludeRules::read(std::istream& table, const std::string& tableName, std::string* error)
{
    // The old rules go before the first line is parsed, so after a failed read the object holds
    // part of the new table, not the previous one.
    mTableName = tableName;
    mHeaderGroups.clear();
    mGroups.clear();
    mFolders.clear();
    mOnlyIn.clear();
    mAllowances.clear();

    // Names are checked once the whole table is read, since a line may name a folder that a
    // later line defines.
    struct Reference
    {
        int line;
        std::string name;
        // False where only folders make sense, as for the members of a group or the folders that
        // an [only in] line admits.
        bool headersToo;
    };
    std::vector<Reference> references;
    std::map<std::string, int> definedAt;
    // Returns false so that a caller can report and leave in one statement.
    auto fail = [&](int line, const std::string& why) {
        *error = tableName + ":" + std::to_string(line) + ": " + why;
        return false;
    };
    // Header groups, groups and folders share one set of names, so a name in a rule has one
    // meaning whichever kind expand looks for first.
    auto define = [&](int line, const std::string& name) {
        if (definedAt.count(name) != 0) {
            *error = tableName + ":" + std::to_string(line) + ": " + name +
                     " is already defined on line " + std::to_string(definedAt[name]);
            return false;
        }
        definedAt[name] = line;
        return true;
    };

    std::string section;
    std::string text;
    int line = 0;
    while (std::getline(table, text)) {
        ++line;
        // Without a # find returns npos, and substr then keeps the whole line.
        text = trimmed(text.substr(0, text.find('#')));
        if (text.empty())
            continue;
        if (text.front() == '[') {
            if (text.back() != ']')
                return fail(line, "a section name ends with ]");
            // A lone "[" has already failed the test for ], so the text has at least two
            // characters here and the subtraction cannot wrap.
            section = trimmed(text.substr(1, text.size() - 2));
            if (section != "headers" && section != "groups" && section != "folders" &&
                section != "only in" && section != "for now")
                return fail(line, "no section [" + section + "]");
            continue;
        }
        std::vector<std::string> lineWords = words(text);
        const std::string name = lineWords.front();
        std::vector<std::string> values(lineWords.begin() + 1, lineWords.end());
        if (section.empty())
            return fail(line, "a line before the first section");
        if (section == "headers") {
            if (values.empty())
                return fail(line, "the header group " + name + " has no pattern");
            if (!define(line, name))
                return false;
            mHeaderGroups.push_back({name, values});
        } else if (section == "groups") {
            if (values.empty())
                return fail(line, "the group " + name + " names no folder");
            if (!define(line, name))
                return false;
            mGroups[name] = values;
            for (const std::string& value : values)
                references.push_back({line, value, false});
        } else if (section == "folders") {
            // Unlike the other sections, a line here may stop after its name: that folder may
            // include only its own headers and std.
            if (!define(line, name))
                return false;
            Folder& folder = mFolders[name];
            folder.listed = values;
            for (const std::string& value : values)
                references.push_back({line, value, true});
        } else if (section == "only in") {
            if (values.empty())
                return fail(line, "no folder may include " + name);
            references.push_back({line, name, true});
            for (const std::string& value : values)
                references.push_back({line, value, false});
            // The set of folders stays empty until the whole table is read and its names are
            // checked.
            mOnlyIn.push_back({name, values, {}});
        } else {
            if (values.empty())
                return fail(line, name + " is allowed nothing for now");
            references.push_back({line, name, false});
            for (const std::string& value : values) {
                references.push_back({line, value, true});
                // Each value becomes an allowance of its own, so one that is no longer needed is
                // found even if its neighbours on the line are still used.
                mAllowances.push_back({name, value, line, false});
            }
        }
    }

    // The checks treat std specially, so the table has to define it. No single line is at fault,
    // and the message gives the last one read.
    if (std::none_of(mHeaderGroups.begin(), mHeaderGroups.end(),
                     [](const HeaderGroup& group) { return group.name == kStd; }))
        return fail(line, "no header group std for the standard headers");
    for (const Reference& reference : references) {
        // Here expand only tests the name, so what it collects is thrown away.
        std::set<std::string> ignored;
        if (!expand(reference.name, ignored, reference.headersToo))
            return fail(reference.line,
                        reference.name + " is no folder" +
                            (reference.headersToo ? ", group or header group" : " or group") +
                            " of the table");
    }
    // These calls cannot fail, since the same names passed the loop above. If the group game lists
    // world and ui, the line "app game" gives app the allowed set {ui, world}, while listed keeps
    // "game" for the messages.
    for (auto& [name, folder] : mFolders) {
        for (const std::string& value : folder.listed)
            expand(value, folder.allowed, true);
    }
    for (OnlyIn& only : mOnlyIn) {
        for (const std::string& value : only.listed)
            expand(value, only.folders, false);
    }
    return true;
}

// Adds what a name of the table stands for: a folder or header group stands for itself, a group
// for its members. On false, into may already hold some members of a group.
bool IncludeRules::expand(const std::string& name, std::set<std::string>& into,
                          bool headersToo) const
{
    if (mFolders.count(name) != 0) {
        into.insert(name);
        return true;
    }
    auto group = mGroups.find(name);
    if (group != mGroups.end()) {
        for (const std::string& member : group->second) {
            // Groups are expanded one level deep, so a rule cannot use a group that contains
            // another group.
            if (mFolders.count(member) == 0)
                return false;
            into.insert(member);
        }
        return true;
    }
    if (headersToo &&
        std::any_of(mHeaderGroups.begin(), mHeaderGroups.end(),
                    [&](const HeaderGroup& headers) { return headers.name == name; })) {
        into.insert(name);
        return true;
    }
    return false;
}

// With the folders world and world/ai in the table, "world/ai/x/y.h" belongs to world/ai and
// "world/y.h" to world. The result is empty when no folder of the table holds the path.
std::string IncludeRules::folderOf(const std::string& path) const
{
    // The longest folder of the table that holds the path.
    std::string folder = parentFolder(path);
    while (!folder.empty()) {
        if (mFolders.count(folder) != 0)
            return folder;
        folder = parentFolder(folder);
    }
    return std::string();
}

// The first group with a matching pattern wins, so the order of the lines under [headers] matters
// where patterns overlap. With includeStd false the std group is passed over, so it cannot claim a
// name written in quotes.
std::string IncludeRules::headerGroupOf(const std::string& header, bool includeStd) const
{
    for (const HeaderGroup& group : mHeaderGroups) {
        if (!includeStd && group.name == kStd)
            continue;
        for (const std::string& pattern : group.patterns) {
            if (matches(pattern.c_str(), header.c_str()))
                return group.name;
        }
    }
    return std::string();
}

IncludeRules::Target IncludeRules::targetOf(const fs::path& root, const std::string& includer,
                                            const std::string& name, bool quoted) const
{
    Target target;
    if (!quoted) {
        target.name = headerGroupOf(name, true);
        if (!target.name.empty()) {
            target.kind = Target::kHeaders;
            return target;
        }
        // The kind stays kUnknown, and the name carries the reason that ruleBroken hands on as the
        // broken rule.
        target.name = "a header of no group under [headers] of " + mTableName +
                      " (our own headers are included with quotes)";
        return target;
    }

    // A quoted name is read both from the including file's folder and from the root. In
    // "ui/menu.cpp", "../world/rock.h" becomes "world/rock.h" for the first reading.
    std::string beside =
        (fs::path(parentFolder(includer)) / name).lexically_normal().generic_string();
    std::string below = fs::path(name).lexically_normal().generic_string();
    std::string folder;
    // A path that still starts with ".." lies outside the root. The reading beside the includer
    // counts only if that file exists; the other is judged by its folder alone, without looking at
    // the disk.
    if (beside.rfind("..", 0) != 0 && fs::is_regular_file(root / beside))
        folder = folderOf(beside);
    else
        folder = folderOf(below);
    if (!folder.empty()) {
        target.kind = Target::kFolder;
        target.name = folder;
        return target;
    }
    // A library's header written with quotes counts as that library's.
    target.name = headerGroupOf(name, false);
    if (!target.name.empty()) {
        target.kind = Target::kHeaders;
        return target;
    }
    target.name = "neither beside the file nor in a folder under [folders] of " + mTableName;
    return target;
}

// Returns the broken rule in words, or an empty string if the include is allowed. Allowances come
// before both kinds of rule, so they can lift an [only in] rule as well as add to a folder's list.
std::string IncludeRules::ruleBroken(const std::string& folder, const Target& target)
{
    if (target.kind == Target::kUnknown)
        return target.name;
    // A subfolder with its own line in the table is a different folder, so it needs a rule to
    // include its parent's headers.
    if (target.name == folder || (target.kind == Target::kHeaders && target.name == kStd))
        return std::string();
    for (Allowance& allowance : mAllowances) {
        if (allowance.folder == folder && allowance.what == target.name) {
            allowance.used = true;
            return std::string();
        }
    }
    // Being admitted here is not yet permission: the folder's own list must name the target too.
    for (const OnlyIn& only : mOnlyIn) {
        if (only.what == target.name && only.folders.count(folder) == 0)
            return "only " + joined(only.listed) + " may include " + only.what;
    }
    // The lookup with at() relies on checkFile, which passes only a folder that folderOf found in
    // the table.
    const Folder& rules = mFolders.at(folder);
    if (rules.allowed.count(target.name) != 0)
        return std::string();
    std::string mayInclude =
        rules.listed.empty() ? "only its own headers and std" : joined(rules.listed) + " and std";
    return folder + " may not include " + target.name + " (it may include " + mayInclude + ")";
}

std::vector<IncludeViolation> IncludeRules::checkFile(const fs::path& root,
                                                      const std::string& relativePath,
                                                      const std::string& text)
{
    // Built once and applied line by line. The first group is the opening delimiter, the second
    // the name; an include spelled through a macro does not match, nor does a line that starts
    // with //.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    ++mFilesChecked;
    std::vector<IncludeViolation> found;
    const std::string shown = (root / relativePath).generic_string();
    const std::string folder = folderOf(relativePath);
    if (folder.empty()) {
        found.push_back({shown, 0, "",
                         "the folder " + parentFolder(relativePath) +
                             " has no line under [folders] of " + mTableName});
        return found;
    }

    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch include;
        if (!std::regex_search(line, include, kInclude))
            continue;
        const bool quoted = include[1] == "\"";
        const std::string name = include[2];
        const std::string written = quoted ? "\"" + name + "\"" : "<" + name + ">";
        std::string rule = ruleBroken(folder, targetOf(root, relativePath, name, quoted));
        if (!rule.empty())
            found.push_back({shown, number, written, rule});
    }
    return found;
}

std::vector<IncludeViolation> IncludeRules::checkTree(const fs::path& root)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // The generic form has forward slashes on every platform, as folderOf needs to find the
        // table's names.
        if (entry.is_regular_file() && isSourceFile(entry.path()))
            files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no specified order, so sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());

    std::vector<IncludeViolation> found;
    for (const std::string& file : files) {
        std::ifstream stream(root / file);
        std::stringstream text;
        text << stream.rdbuf();
        std::vector<IncludeViolation> inFile = checkFile(root, file, text.str());
        found.insert(found.end(), inFile.begin(), inFile.end());
    }
    return found;
}

std::vector<IncludeViolation> IncludeRules::unusedAllowances() const
{
    std::vector<IncludeViolation> found;
    for (const Allowance& allowance : mAllowances) {
        // The report points at the table instead of a source file. Two unused values on one line
        // give two entries with the same line number.
        if (!allowance.used)
            found.push_back({mTableName, allowance.line, "",
                             allowance.folder + " may include " + allowance.what +
                                 " for now, but nothing does any more: delete this"});
    }
    return found;
}
