// Small helpers for file names and the words that become parts of them. Any thread.
#pragma once

#include <string>

// The folder part of a file name: "." for a bare name, "/" for a name in the root folder.
std::string FolderOf(const std::string& FileName);

// The text with its ASCII capitals made small, other bytes unchanged: extensions and desktop names.
std::string LowerAscii(std::string Text);

// A hidden name in Folder for a file that becomes FileName once complete, used by no other writer of this
// process or another one.
std::string TemporaryName(const std::string& Folder, const std::string& FileName);
// How every temporary name that process Pid gives in Folder for FileName begins: what a process that was
// killed left behind can be found and removed.
std::string TemporaryNamePrefix(const std::string& Folder, const std::string& FileName, long Pid);

// FileName with Suffix before its extension: "clip.mp4" and "-partial" give "clip-partial.mp4".
std::string WithSuffix(const std::string& FileName, const std::string& Suffix);

// What the symbolic link FileName points to, as written in it; empty when it is no link.
std::string LinkTarget(const std::string& FileName);

// The running program's folder with a trailing "/", as the system names it; empty when it cannot say.
std::string RunningProgramFolder();

// Whether both names reach one file now (the same device and file number), however they are spelled.
bool SameFile(const std::string& A, const std::string& B);
// Whether both names reach one file, or would once it is made: the same file, or the same name in the same
// folder (by the folders' device and file number) while neither exists.
bool SameName(const std::string& A, const std::string& B);

// Puts the folder's entries on the disk, so that a name just given lasts; failures change nothing.
void SyncFolder(const std::string& Folder);
