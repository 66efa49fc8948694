// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one edition does differently from another, in sentences for a
// student, read from the edition matrix: the rules of `other` where they
// differ from those of `asked`.

#include <string>

#include "core/edition.h"

namespace procsim::exercise {

// "This is what edition K does: there ...; ...", or "" when the two
// editions share every rule named here.
std::string otherEditionSentence(const Edition& other, const Edition& asked);

}  // namespace procsim::exercise
