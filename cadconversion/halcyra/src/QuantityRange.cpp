// The refusal of a quantity the database cannot hold.
#include "QuantityRange.h"

#include "com/Bstr.h"

#include <limits>

namespace {

// Returns nothing when kSmallestQuantity <= quantity <= largest. Otherwise it returns a message
// naming the piece and the bound that was crossed; a quantity above largest, for example, ends ",
// more than the database can hold (largest)".
std::optional<std::string> refusal(BSTR job, BSTR group, BSTR mark, LONG quantity, LONG largest)
{
    if (quantity >= kSmallestQuantity && quantity <= largest)
        return std::nullopt;
    const bool tooLarge = quantity > largest;
    return "Job " + narrowFromBstr(job) + " Group " + narrowFromBstr(group) + " Mark " +
           narrowFromBstr(mark) + " has a quantity of " + std::to_string(quantity) +
           (tooLarge ? ", more" : ", less") + " than the database can hold (" +
           std::to_string(tooLarge ? largest : kSmallestQuantity) + ")";
}

} // namespace

std::optional<std::string> quantityRefusal(const CComBSTR& job, const CComBSTR& group,
                                           const CComBSTR& mark, LONG quantity)
{
    return refusal(job.m_str, group.m_str, mark.m_str, quantity, kLargestQuantity);
}

std::optional<std::string> pieceQuantityRefusal(BSTR job, BSTR group, BSTR mark, LONG quantity)
{
    // With LONG's maximum as the upper bound, no LONG can be too large, so only quantities below
    // kSmallestQuantity are refused.
    return refusal(job, group, mark, quantity, std::numeric_limits<LONG>::max());
}
