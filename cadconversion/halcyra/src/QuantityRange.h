// The quantity a part, a mult or a piece of a mult can be stored with: the
// Tarsis writers take a part's and a mult's quantity as a 16-bit integer,
// and no count of pieces is below zero, so a quantity outside that range is
// refused before anything is written rather than stored as another number.
#pragma once

#include "com/ComBstr.h"

#include <optional>
#include <string>

inline constexpr LONG kLargestQuantity = 32767;
inline constexpr LONG kSmallestQuantity = 0;

// The refusal's text for a quantity below kSmallestQuantity or above
// kLargestQuantity, else nothing: "Job J1 Group G1 Mark M1 has a quantity of 40000,
// more than the database can hold (32767)"; "... has a quantity of -5, less
// than the database can hold (0)".
std::optional<std::string> quantityRefusal(const CComBSTR& job, const CComBSTR& group,
                                           const CComBSTR& mark, LONG quantity);
// The same for a piece of a mult, whose quantity the mult writer takes
// whole (32 bits): only a negative one is refused.
std::optional<std::string> pieceQuantityRefusal(BSTR job, BSTR group, BSTR mark, LONG quantity);
