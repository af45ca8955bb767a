#pragma once
// Reproducible random-name lists for bots and fake kill-feed lines: four lists made by
// combining syllables of each script with a fixed seed.
#include <cstddef>
#include <string>
#include <vector>

namespace cf::namegen {

enum class NameList { China, English, Korea, Japan };

inline constexpr NameList kAllLists[] = {NameList::China, NameList::English, NameList::Korea, NameList::Japan};
inline constexpr std::size_t kNamesPerList = 3000;

// The file name of a list ("ChinaNameLibrary.txt", ...).
const char* fileName(NameList list);

// `count` distinct names of the list, always the same for the same arguments.
std::vector<std::string> makeNames(NameList list, std::size_t count = kNamesPerList);

// The file form: UTF-8, names joined by line feeds, no line feed after the last one (a final
// line feed would read as an empty name).
std::string joinNames(const std::vector<std::string>& names);

}  // namespace cf::namegen
