// Small helpers for file names and the words that become parts of them. Any thread.
#pragma once

#include <string>

// The folder part of a file name: "." for a bare name, "/" for a name in the root folder.
std::string FolderOf(const std::string& FileName);

// The text with its ASCII capitals made small, other bytes unchanged: extensions and desktop names.
std::string LowerAscii(std::string Text);
