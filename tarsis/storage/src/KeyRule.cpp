// The key rule of parts and mult pieces; see KeyRule.h.
#include "tarsis/KeyRule.h"

#include "tarsis/StoreError.h"

#include <string>

namespace tarsis {

// A key counts as present only when job and mark are both non-empty; the group may be empty.
bool hasKey(const PartKey& key)
{
    return !key.job.empty() && !key.mark.empty();
}

// Returns at once when hasKey holds; otherwise throws MissingKey with a message that names what is
// missing and how to supply it.
void requireKey(const PartKey& key, Keyed what)
{
    if (hasKey(key))
        return;
    const bool part = what == Keyed::Part;
    const bool noJob = key.job.empty();
    const bool noMark = key.mark.empty();
    std::string text;
    // The subject names the mark when there is one, else the job. For example, a part with mark
    // B12 and no job reads "Part B12 has no job: Tarsis stores a part only under a job and a
    // mark." followed by the wizard hint.
    if (!noMark)
        text = (part ? "Part " : "Piece ") + key.mark + (part ? "" : " of the mult");
    else if (part)
        text = noJob ? "A part" : "A part of job " + key.job;
    else
        text = noJob ? "A piece of the mult" : "A piece of the mult (job " + key.job + ")";
    text += noJob && noMark ? " has no job and no mark" : noJob ? " has no job" : " has no mark";
    text += part ? ": Tarsis stores a part only under a job and a mark."
                 : ": Tarsis stores the pieces of a mult only under a job and a mark.";
    if (noJob && part)
        text += " When the files carry no job and group, choose Specify for both on step 2 of "
                "the wizard (Specify Job ID and Group Source) and type them.";
    if (noJob && !part)
        text += " Type the job and group under which the pieces are stored in the Mult Parts "
                "dialog.";
    if (noMark && part)
        text += " Give the part its mark in its file.";
    if (noMark && !part)
        text += " Give the piece its mark in the bar file.";
    throw StoreError(StoreError::Kind::MissingKey, text);
}

} // namespace tarsis
