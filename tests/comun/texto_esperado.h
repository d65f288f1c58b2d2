// Expected texts of the tests, written as UTF-8 and turned into the bytes the tool must write.
#pragma once

#include <string>

// The code page 437 bytes of the system's characters; every other byte stays.
std::string Cp437(const std::string& utf8);
// The same, every line feed stored as CR LF: the bytes of the output source file.
std::string Cp437ConCrLf(const std::string& utf8);
// The seven banner lines, as UTF-8.
std::string Banner();
