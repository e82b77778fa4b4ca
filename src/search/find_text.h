// Looking for a text in a block of many records at once, many starting
// places a step, for the searches that scan whole catalogue files.
#pragma once

#include <cstddef>
#include <string_view>

// Where needle next occurs in haystack from 'from', or npos.
std::size_t FindText(std::string_view haystack, std::size_t from, std::string_view needle);
