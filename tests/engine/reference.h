#pragma once

// Plain versions of the engine's operations, one conversion and one append per character, as
// the step lists read. The fast paths are checked against them.

#include <string>
#include <string_view>

#include "engine/combine.h"

CombineOutcome ReferenceCombine(std::string_view base, std::string_view key, NumberFormat format,
                                OperationDirection direction, std::string& result);
std::string ReferenceClean(std::string_view text, std::size_t& removed);
std::string ReferenceGroup(std::string_view text);
