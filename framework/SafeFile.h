// Writing a file so that a kill, a full disk or a planted link never costs
// the player the file already there: the new text goes to a temporary file
// beside it, which replaces the old one only once it is complete and synced.
#pragma once

#include <cstdio>
#include <string>

class zuSafeFile {
public:
    zuSafeFile() = default;
    ~zuSafeFile();
    zuSafeFile(const zuSafeFile&) = delete;
    zuSafeFile& operator=(const zuSafeFile&) = delete;

    // True when the named folder (a game name), or a folder on its way from
    // the working folder, is a symbolic link that is not followed (below).
    static bool IsBehindLink(const std::string& name);

    // A folder (a game name) that the player may keep elsewhere: the folder
    // itself and each folder directly inside it are followed when they are
    // links of the player's own to folders of his own. Any other link on the
    // way, and a link at the file written, is refused.
    static void FollowLinkedFolders(const std::string& folder);

    // Removes from the folder (a game name) the temporary files that writes
    // cut short by a kill left behind: "<file>.<process>.<n>.tmp" of a
    // process that is gone, or of this one when none of its writes holds it.
    static void RemoveStaleTemporaries(const std::string& folder);

    // Starts writing the named file (a game name: either slash, any case) into
    // a new temporary file in its folder. False, with a log line, when the name
    // or a folder on its way is a symbolic link or the file cannot be made.
    bool Open(const std::string& name);
    FILE* File() const { return m_File; }

    // Flushes, syncs and closes the temporary file; false (and the temporary
    // file gone) when any of it fails.
    bool Finish();
    // Renames the finished temporary file over the target.
    bool Replace();
    // Finish and Replace in one.
    bool Commit() { return Finish() && Replace(); }
    // Drops whatever was written; the old file stays as it was.
    void Discard();

private:
    std::string m_Name;
    std::string m_Target;
    std::string m_Temp;
    FILE* m_File = nullptr;
    bool m_Finished = false;
};
